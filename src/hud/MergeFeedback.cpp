#include "hud/MergeFeedback.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/PlayEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiTweens.h"
#include "settings/FeelSettings.h"

namespace fl {

void MergeFeedback::Describe(TypeBuilder<MergeFeedback>& t) {
    t.Field("burstPrefab", &MergeFeedback::burstPrefab);
    t.Field("burstBaseCount", &MergeFeedback::burstBaseCount);
    t.Field("burstCountPerRank", &MergeFeedback::burstCountPerRank);
    t.Field("burstSizePerRank", &MergeFeedback::burstSizePerRank);
    t.Field("tierLabels", &MergeFeedback::tierLabels);
    t.Field("labelRise", &MergeFeedback::labelRise);
    t.Field("labelDuration", &MergeFeedback::labelDuration);
    t.Field("comboText", &MergeFeedback::comboText);
    t.Field("maxRank", &MergeFeedback::maxRank);
    t.Field("maxShake", &MergeFeedback::maxShake);
    t.Field("shakeDuration", &MergeFeedback::shakeDuration);
    t.Field("shakeFrequency", &MergeFeedback::shakeFrequency);
    t.Field("vibrationBase", &MergeFeedback::vibrationBase);
    t.Field("vibrationPerRank", &MergeFeedback::vibrationPerRank);
    t.Field("vibrationMilliseconds", &MergeFeedback::vibrationMilliseconds);
    t.State("chainStep", &MergeFeedback::chainStep_);
    t.State("shakeLeft", &MergeFeedback::shakeLeft_);
}

void MergeFeedback::Awake() {
    Events::Listen(*this, &MergeFeedback::OnPiecesMerged);
}

void MergeFeedback::OnPiecesMerged(const PiecesMerged& merge) {
    chainStep_ = merge.comboStep;
    int rank = std::clamp(maxRank - merge.tiersAbove, 0, std::max(maxRank, 0));
    const glm::vec3& mergePoint = merge.point;

    Burst(mergePoint, rank);
    if (!tierLabels.empty()) {
        Ref<Label>& label = tierLabels[nextLabel_ % tierLabels.size()];
        ++nextLabel_;
        if (label) FloatLabel(*label, mergePoint, merge.tier);
    }
    if (comboText) {
        if (chainStep_ >= 2) {
            comboText->SetText("Combo x" + std::to_string(chainStep_));
            comboText->gameObject().SetActive(true);
            Transform& t = comboText->transform();
            KillTweensOf(t);
            t.SetLocalScale(glm::vec3(1.0f));
            PunchScale(t, glm::vec3(0.35f), 0.3f, 1, 0.5f).SetUpdate(true).SetLink(comboText->gameObject());
        } else {
            comboText->gameObject().SetActive(false);
        }
    }
    if (FeelSettings::ShakeOn()) StartShake(rank);
    if (FeelSettings::VibrationOn())
        if (Haptics* haptics = Haptics::Current())
            haptics->Pulse(vibrationBase + vibrationPerRank * static_cast<float>(rank),
                           vibrationMilliseconds);
}

void MergeFeedback::Burst(const glm::vec3& at, int rank) {
    if (!burstPrefab) return;
    GameObject* burst = Instantiate(*burstPrefab, at + glm::vec3(0.0f, 0.5f, 0.0f), glm::quat(1, 0, 0, 0));
    if (!burst) return;
    int count = burstBaseCount + burstCountPerRank * rank;
    float grow = 1.0f + burstSizePerRank * static_cast<float>(rank);
    for (ParticleEmitter* e : burst->GetComponentsInChildren<ParticleEmitter>()) {
        e->startSize *= grow;
        e->speed *= grow;
        e->Emit(count);
    }
    Destroy(burst, 2.0f);
}

void MergeFeedback::FloatLabel(Label& label, const glm::vec3& at, const std::string& text) {
    Camera* cam = Camera::main();
    auto* rect = dynamic_cast<RectTransform*>(&label.transform());
    RectTransform* parent = rect ? rect->parentRect() : nullptr;
    glm::vec2 local;
    if (!cam || !parent ||
        !ScreenPointToLocalPointInRectangle(*parent, glm::vec2(cam->WorldToScreenPoint(at)), local))
        return;
    label.SetText(text);
    label.gameObject().SetActive(true);
    KillTweensOf(*rect);
    KillTweensOf(label);
    rect->SetAnchoredPosition(local);
    label.SetAlpha(1.0f);
    AnchorMoveTo(*rect, local + glm::vec2(0.0f, labelRise), labelDuration)
        .SetEase(Ease::OutCubic)
        .SetUpdate(true);
    Ref<Label> self(&label);
    FadeTo(label, 0.0f, labelDuration * 0.6f)
        .SetDelay(labelDuration * 0.4f)
        .SetEase(Ease::InQuad)
        .SetUpdate(true)
        .OnComplete([self] {
            if (self) self->gameObject().SetActive(false);
        });
}

void MergeFeedback::StartShake(int rank) {
    Camera* cam = Camera::main();
    if (!cam || maxRank <= 0) return;
    float amplitude = maxShake * static_cast<float>(rank) / static_cast<float>(maxRank);
    // A stronger shake takes over; a weaker one during a stronger one adds nothing.
    if (shakeLeft_ > 0.0f && amplitude <= shakeAmplitude_ * shakeLeft_ / shakeDuration) return;
    if (shakenCamera_ && shakenCamera_.get() != cam) shakenCamera_->drawOffset = glm::vec3(0.0f);
    shakenCamera_ = cam;
    shakeAmplitude_ = std::min(amplitude, maxShake);
    shakeLeft_ = shakeDuration;
    shakePhase_ = 0.0f;
    ApplyShake(*cam);
}

void MergeFeedback::Update() {
    if (shakeLeft_ <= 0.0f) return;
    // Real time: a merge that ends a level still settles while the game freezes behind its panel.
    shakeLeft_ -= Time::unscaledDeltaTime();
    shakePhase_ += Time::unscaledDeltaTime();
    if (shakenCamera_) ApplyShake(*shakenCamera_);
}

void MergeFeedback::ApplyShake(Camera& cam) {
    if (shakeLeft_ <= 0.0f || shakeDuration <= 0.0f) {
        shakeLeft_ = 0.0f;
        cam.drawOffset = glm::vec3(0.0f);
        return;
    }
    // A decaying swing along the screen's axes, side to side faster than up and down.
    float fade = shakeLeft_ / shakeDuration;
    // The two swings together never reach past the amplitude: |(1, 0.6)| = sqrt(1.36).
    float a = shakeAmplitude_ * fade * fade / std::sqrt(1.36f);
    float w = glm::two_pi<float>() * shakeFrequency * shakePhase_;
    cam.drawOffset = cam.transform().right() * (a * std::sin(w)) +
                     cam.transform().up() * (a * 0.6f * std::sin(w * 0.7f + 1.3f));
}

void MergeFeedback::OnDisable() {
    shakeLeft_ = 0.0f;
    if (shakenCamera_) shakenCamera_->drawOffset = glm::vec3(0.0f);
}

}  // namespace fl
