#include "support/demo/DemoClock.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace fl {

void DemoClock::Describe(TypeBuilder<DemoClock>& t) {
    t.Field("label", &DemoClock::label);
    t.State("seconds", &DemoClock::seconds);
}

void DemoClock::Start() {
    Show();
}

void DemoClock::Update() {
    // A little slack, so that 60 steps of 1/60 s count as a whole second despite rounding.
    int whole = static_cast<int>(Time::time() + 1e-4f);
    if (whole == seconds) return;
    seconds = whole;
    Log::Info("Demo: " + std::to_string(seconds) + " s");
    Show();
}

void DemoClock::Show() {
    if (label) label->SetText("Seconds: " + std::to_string(seconds));
}

}  // namespace fl
