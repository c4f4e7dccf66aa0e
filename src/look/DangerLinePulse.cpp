/*
 * Update watches for the countdown state to flip and hands over to StartPulse or Settle; both
 * drive Apply, the one place that writes the colour, widths and alpha. Apply blends from the rest
 * values that Start captures, so Update does nothing until Start has run. Both share one tween
 * handle and kill the old tween before making their own, so two never write the level at once.
 */
#include "look/DangerLinePulse.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "flow/GameManager.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace fl {

void DangerLinePulse::Describe(TypeBuilder<DangerLinePulse>& t) {
    t.Field("line", &DangerLinePulse::line)
        .Field("tint", &DangerLinePulse::tint)
        .Field("alertColor", &DangerLinePulse::alertColor)
        .Field("alertWidthScale", &DangerLinePulse::alertWidthScale)
        .Field("alertTintAlpha", &DangerLinePulse::alertTintAlpha)
        .Field("pulsePeriod", &DangerLinePulse::pulsePeriod)
        .Field("settleDuration", &DangerLinePulse::settleDuration);
    t.State("level", &DangerLinePulse::level_).State("isPulsing", &DangerLinePulse::pulsing_);
}

void DangerLinePulse::Start() {
    if (line) {
        restColor_ = line->material().color();
        restStartWidth_ = line->startWidth;
        restEndWidth_ = line->endWidth;
    }
    if (tint) restTintAlpha_ = tint->material().alpha();
    started_ = true;
}

void DangerLinePulse::Update() {
    if (!started_) return;
    bool running = GameManager::Instance && GameManager::Instance->IsCountdownRunning();
    // Acts on a change only; otherwise the tween would restart every frame and never get past its
    // beginning.
    if (running == pulsing_) return;
    pulsing_ = running;
    if (running)
        StartPulse();
    else
        Settle();
}

void DangerLinePulse::StartPulse() {
    tween_.Kill();
    // A phase that runs 0..1 each period, shaped into a throb that starts and ends at rest.
    tween_ =
        Tween::Value(0.0f, 1.0f, std::max(pulsePeriod, 0.05f),
                     [this](float phase) { Apply(0.5f - 0.5f * std::cos(glm::two_pi<float>() * phase)); })
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .SetLink(gameObject());
}

void DangerLinePulse::Settle() {
    tween_.Kill();
    // Starts from the current level, not from 1, so a countdown stopped in mid-throb fades without
    // a jump.
    tween_ = Tween::Value(level_, 0.0f, std::max(settleDuration, 0.01f), [this](float v) { Apply(v); })
                 .SetEase(Ease::OutQuad)
                 .SetLink(gameObject());
}

void DangerLinePulse::Apply(float level) {
    level_ = glm::clamp(level, 0.0f, 1.0f);
    if (line) {
        line->material().SetColor(glm::mix(restColor_, alertColor, level_));
        // The factor is 1 at rest: with alertWidthScale 1.8, level 0.5 gives 1 + 0.8 * 0.5 = 1.4
        // times the rest width.
        float width = 1.0f + (alertWidthScale - 1.0f) * level_;
        line->startWidth = restStartWidth_ * width;
        line->endWidth = restEndWidth_ * width;
    }
    if (tint) tint->material().SetAlpha(restTintAlpha_ + (alertTintAlpha - restTintAlpha_) * level_);
}

void DangerLinePulse::OnDestroy() {
    tween_.Kill();
}

}  // namespace fl
