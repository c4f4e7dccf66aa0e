/*
 * Reduces game time to whole seconds every frame and logs the count only when it changes.
 */
#include "platform/app/demo/DemoClock.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace fl {

void DemoClock::Describe(TypeBuilder<DemoClock>& t) {
    t.State("seconds", &DemoClock::seconds);
}

void DemoClock::Start() {
    Show();
}

void DemoClock::Update() {
    // The small bias lets a time just short of a second count: 2.99995 gives 3, not 2.
    int whole = static_cast<int>(Time::time() + 1e-4f);
    if (whole == seconds) return;
    seconds = whole;
    Log::Info("Demo: " + std::to_string(seconds) + " s");
    Show();
}

void DemoClock::Show() {}

}  // namespace fl
