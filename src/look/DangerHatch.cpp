#include "look/DangerHatch.h"

#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"

namespace fl {

void DangerHatch::Describe(TypeBuilder<DangerHatch>& t) {
    t.Field("stripes", &DangerHatch::stripes);
    t.Field("speed", &DangerHatch::speed);
    t.State("shown", &DangerHatch::shown_);
}

void DangerHatch::Start() {
    for (Ref<LineRenderer>& stripe : stripes)
        if (stripe) stripe->SetEnabled(false);
}

void DangerHatch::Update() {
    bool on = GameManager::Instance && GameManager::Instance->IsCountdownRunning();
    for (Ref<LineRenderer>& stripe : stripes) {
        if (!stripe) continue;
        if (on != shown_) stripe->SetEnabled(on);
        // Real time: the warning keeps moving over a paused game, as the glow keeps beating.
        if (on) stripe->dashOffset += speed * Time::unscaledDeltaTime();
    }
    shown_ = on;
}

}  // namespace fl
