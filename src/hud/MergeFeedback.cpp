#include "hud/MergeFeedback.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "levels/LevelManager.h"
#include "merge/MergeCombo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiTweens.h"
#include "settings/FeelSettings.h"

namespace fl {

namespace {
// How much the combo grows at its pop: the names keep clear of it at its largest.
constexpr float kComboPunch = 0.35f;
}  // namespace

void MergeFeedback::Describe(TypeBuilder<MergeFeedback>& t) {
    t.Field("burstPrefab", &MergeFeedback::burstPrefab);
    t.Field("burstBaseCount", &MergeFeedback::burstBaseCount);
    t.Field("burstCountPerRank", &MergeFeedback::burstCountPerRank);
    t.Field("burstSizePerRank", &MergeFeedback::burstSizePerRank);
    t.Field("burstDelay", &MergeFeedback::burstDelay);
    t.Field("tierLabels", &MergeFeedback::tierLabels);
    t.Field("labelRise", &MergeFeedback::labelRise);
    t.Field("labelDuration", &MergeFeedback::labelDuration);
    t.Field("labelLift", &MergeFeedback::labelLift);
    t.Field("comboText", &MergeFeedback::comboText);
    t.Field("comboFade", &MergeFeedback::comboFade);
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
    Events::Listen(*this, &MergeFeedback::OnWinPieceBuilt);
}

void MergeFeedback::OnWinPieceBuilt(const WinPieceBuilt&) {
    HideCombo();
    if (showsRunning_ > 0) --showsRunning_;
}

void MergeFeedback::OnPiecesMerged(const PiecesMerged& merge) {
    chainStep_ = merge.comboStep;
    int rank = std::clamp(maxRank - merge.tiersAbove, 0, std::max(maxRank, 0));
    const glm::vec3& mergePoint = merge.point;

    Burst(mergePoint, rank);
    if (merge.winShow) ++showsRunning_;
    // The combo first: a name shown with it gives way to it.
    if (comboText) {
        if (chainStep_ >= 2 && showsRunning_ == 0) {
            if (MergeCombo* combo = FindObjectOfType<MergeCombo>()) comboWindow_ = combo->chainWindow;
            comboLastMerge_ = Time::time();
            comboText->SetText("Combo x" + std::to_string(chainStep_));
            comboText->SetAlpha(1.0f);
            comboText->gameObject().SetActive(true);
            Transform& t = comboText->transform();
            KillTweensOf(t);
            t.SetLocalScale(glm::vec3(1.0f));
            PunchScale(t, glm::vec3(kComboPunch), 0.3f, 1, 0.5f)
                .SetUpdate(true)
                .SetLink(comboText->gameObject());
        } else {
            comboText->gameObject().SetActive(false);
        }
    }
    // A win piece's show goes on its own: rising, it would meet a name floating up from it.
    if (!tierLabels.empty() && !merge.winShow) {
        size_t index = nextLabel_ % tierLabels.size();
        ++nextLabel_;
        FloatLabel(index, mergePoint, merge.tier);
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
        e->burstCount = count;
        e->startDelay = burstDelay;
        e->Play();
    }
    Destroy(burst, 2.0f);
}

void MergeFeedback::FloatLabel(size_t index, const glm::vec3& at, const std::string& text) {
    Label* label = tierLabels[index].get();
    Camera* cam = Camera::main();
    auto* rect = label ? dynamic_cast<RectTransform*>(&label->transform()) : nullptr;
    RectTransform* parent = rect ? rect->parentRect() : nullptr;
    glm::vec2 local;
    if (!cam || !parent ||
        !ScreenPointToLocalPointInRectangle(*parent, glm::vec2(cam->WorldToScreenPoint(at)), local))
        return;
    floating_.resize(tierLabels.size());
    floating_[index] = Floating{local + glm::vec2(0.0f, labelLift), 0.0f, 0.0f, ++shown_};
    label->SetText(text);
    label->gameObject().SetActive(true);
    KillTweensOf(*rect);
    KillTweensOf(*label);
    label->SetAlpha(1.0f);
    rect->SetAnchoredPosition(floating_[index].start);
    // Placed at once, so that names shown in one frame are apart in that frame already.
    UpdateTierLabels(0.0f);
}

namespace {

// The rectangle of a UI object in its parent's space.
UiRect InParent(const RectTransform& rect) {
    UiRect r = rect.rect();
    r.min += glm::vec2(rect.localPosition());
    return r;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

}  // namespace

void MergeFeedback::UpdateTierLabels(float dt) {
    // Oldest first: each name keeps the place it has and a newer one gives way below it, so a name once read
    // never jumps; the amount given way only grows, so nothing jitters from frame to frame.
    std::vector<size_t> order;
    for (size_t i = 0; i < floating_.size() && i < tierLabels.size(); ++i)
        if (tierLabels[i] && tierLabels[i]->gameObject().activeSelf()) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return floating_[a].order < floating_[b].order; });
    std::vector<UiRect> placed;
    if (comboText && comboText->gameObject().activeSelf())
        if (auto* combo = dynamic_cast<RectTransform*>(&comboText->transform())) {
            UiRect r = InParent(*combo);
            r.min -= r.size * (kComboPunch * 0.5f);
            r.size *= 1.0f + kComboPunch;
            placed.push_back(r);
        }
    const float gap = 8.0f;
    for (size_t i : order) {
        Label& label = *tierLabels[i];
        Floating& f = floating_[i];
        auto* rect = dynamic_cast<RectTransform*>(&label.transform());
        if (!rect) continue;
        f.age += dt;
        float t = labelDuration > 0.0f ? std::min(f.age / labelDuration, 1.0f) : 1.0f;
        if (t >= 1.0f) {
            label.gameObject().SetActive(false);
            continue;
        }
        glm::vec2 at = f.start + glm::vec2(0.0f, labelRise * Evaluate(Ease::OutCubic, t) - f.drop);
        rect->SetAnchoredPosition(at);
        for (bool moved = true; moved;) {
            moved = false;
            UiRect mine = InParent(*rect);
            for (const UiRect& other : placed)
                if (Overlap(mine, other)) {
                    float down = mine.max().y - other.min.y + gap;
                    f.drop += down;
                    at.y -= down;
                    rect->SetAnchoredPosition(at);
                    moved = true;
                    break;
                }
        }
        placed.push_back(InParent(*rect));
        float fade = std::clamp((t - 0.4f) / 0.6f, 0.0f, 1.0f);
        label.SetAlpha(1.0f - Evaluate(Ease::InQuad, fade));
    }
}

void MergeFeedback::UpdateCombo() {
    if (!comboText || !comboText->gameObject().activeSelf()) return;
    // A finished level leaves no chain to show: its celebration and panel stand alone.
    LevelManager* level = LevelManager::Instance.get();
    if (GameManager::IsGameOver || (level && level->win())) {
        HideCombo();
        return;
    }
    float past = Time::time() - comboLastMerge_ - comboWindow_;
    if (past <= 0.0f) return;
    if (comboFade <= 0.0f || past >= comboFade) {
        HideCombo();
        return;
    }
    comboText->SetAlpha(1.0f - past / comboFade);
}

void MergeFeedback::HideCombo() {
    if (!comboText) return;
    KillTweensOf(comboText->transform());
    comboText->gameObject().SetActive(false);
}

void MergeFeedback::StartShake(int rank) {
    Camera* cam = Camera::main();
    if (!cam || maxRank <= 0) return;
    float amplitude = maxShake * static_cast<float>(rank) / static_cast<float>(maxRank);
    // A stronger shake takes over; a weaker one during a stronger one adds nothing.
    if (shakeLeft_ > 0.0f && amplitude <= shakeAmplitude_ * shakeLeft_ / shakeDuration) return;
    // From here on Update moves just the new camera, so the old one must be put back now or it
    // would stay displaced.
    if (shakenCamera_ && shakenCamera_.get() != cam) shakenCamera_->drawOffset = glm::vec3(0.0f);
    shakenCamera_ = cam;
    shakeAmplitude_ = std::min(amplitude, maxShake);
    shakeLeft_ = shakeDuration;
    shakePhase_ = 0.0f;
    ApplyShake(*cam);
}

void MergeFeedback::Update() {
    UpdateTierLabels(Time::unscaledDeltaTime());
    UpdateCombo();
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
    // Using the camera's own right and up keeps the shake in the picture plane whichever way it
    // looks. The 0.7 rate and 1.3 phase shift keep the two swings out of step, so the path is not
    // a straight diagonal.
    cam.drawOffset = cam.transform().right() * (a * std::sin(w)) +
                     cam.transform().up() * (a * 0.6f * std::sin(w * 0.7f + 1.3f));
}

// Ends a shake part way, as the offset would otherwise stay on the camera once Update no longer
// runs. The chain step and the labels are left alone.
void MergeFeedback::OnDisable() {
    shakeLeft_ = 0.0f;
    if (shakenCamera_) shakenCamera_->drawOffset = glm::vec3(0.0f);
}

}  // namespace fl
