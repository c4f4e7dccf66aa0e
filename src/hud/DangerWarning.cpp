/*
 * Update polls the game manager's countdown and calls Show only when the answer changes, so the
 * frame and label are reset once at each change and animated in between.
 */
#include "hud/DangerWarning.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"

namespace fl {

void DangerWarning::Describe(TypeBuilder<DangerWarning>& t) {
    t.Field("frame", &DangerWarning::frame);
    t.Field("countdownText", &DangerWarning::countdownText);
    t.Field("pulsesPerSecond", &DangerWarning::pulsesPerSecond);
    t.Field("minAlpha", &DangerWarning::minAlpha);
    t.Field("maxAlpha", &DangerWarning::maxAlpha);
    t.Field("textBeat", &DangerWarning::textBeat);
    t.State("showing", &DangerWarning::showing_);
}

void DangerWarning::Start() {
    if (frame) frame->gameObject().SetActive(false);
}

void DangerWarning::Update() {
    bool on = GameManager::Instance && GameManager::Instance->IsCountdownRunning();
    if (on != showing_) Show(on);
    if (!showing_) return;
    // Real time: the warning keeps beating over a paused game.
    phase_ += Time::unscaledDeltaTime();
    // At 1.5 pulses a second the peak comes after a third of a second: pulse 1, alpha 0.95, label
    // scale 1.14.
    float pulse = 0.5f - 0.5f * std::cos(glm::two_pi<float>() * pulsesPerSecond * phase_);  // 0 at the start
    if (frame) frame->SetAlpha(minAlpha + (maxAlpha - minAlpha) * pulse);
    if (countdownText) countdownText->transform().SetLocalScale(glm::vec3(1.0f + textBeat * pulse));
}

void DangerWarning::Show(bool on) {
    showing_ = on;
    phase_ = 0.0f;
    if (frame) {
        frame->gameObject().SetActive(on);
        frame->SetAlpha(minAlpha);
    }
    // Reset on hiding too, or a countdown stopped in mid-beat would leave the label enlarged.
    if (countdownText) countdownText->transform().SetLocalScale(glm::vec3(1.0f));
}

}  // namespace fl
