/*
 * Start hooks a listener onto the Button of the same object; each click then raises the count and
 * logs it.
 */
#include "support/demo/DemoButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace fl {

void DemoButton::Describe(TypeBuilder<DemoButton>& t) {
    t.State("clicks", &DemoButton::clicks);
}

void DemoButton::Start() {
    Button* button = GetComponent<Button>();
    if (!button) {
        Log::Warning("DemoButton on \"" + gameObject().name() + "\" has no Button to listen to");
        return;
    }
    // Captured in place of a bare this, so a click after the component is gone does nothing.
    Ref<DemoButton> self(this);
    button->onClick().AddListener([self] {
        if (!self) return;
        ++self->clicks;
        Log::Info("Demo: button clicked " + std::to_string(self->clicks) +
                  (self->clicks == 1 ? " time" : " times"));
    });
}

}  // namespace fl
