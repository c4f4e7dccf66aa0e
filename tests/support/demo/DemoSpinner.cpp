/*
 * Start logs a line and launches an endless routine that turns the object a little each frame.
 */
#include "support/demo/DemoSpinner.h"

#include "platform/core/Euler.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fl {

void DemoSpinner::Describe(TypeBuilder<DemoSpinner>& t) {
    t.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}

void DemoSpinner::Start() {
    Log::Info("Demo: " + gameObject().name() + " starts turning");
    StartRoutine(Spin());
}

Routine DemoSpinner::Spin() {
    for (;;) {
        Transform& t = transform();
        // Multiplied on the right, the step turns about the object's own axes; 90 degrees per
        // second over 1/60 s adds 1.5.
        t.SetLocalRotation(t.localRotation() * QuatFromEuler(degreesPerSecond * Time::deltaTime()));
        co_await NextFrame();
    }
}

}  // namespace fl
