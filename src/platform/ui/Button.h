#pragma once
// Button: runs its click handlers when it is clicked (Selectable.h says what a click is): first the calls
// bound in scene data ("onClick", see core/PersistentCall.h), then the handlers added at run time.
// RemoveAllListeners removes only the latter, so designers' bindings survive code that rebinds a button.
// One click observer for the whole process hears every click first (the click sound), so no button needs a
// binding of its own for what every press shares.
#include <vector>

#include "platform/core/PersistentCall.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fl {

class Button : public Selectable {
  public:
    static void Describe(TypeBuilder<Button>& t) { t.Field("onClick", &Button::boundCalls); }

    UiEvent<>& onClick() { return onClick_; }

    // A plain function, so it holds nothing that could outlive an engine; nullptr for none.
    using ClickObserver = void (*)(Button&);
    static void SetClickObserver(ClickObserver observer) { clickObserver_ = observer; }

    void OnPointerClick() override {
        if (clickObserver_) clickObserver_(*this);
        // Copied: a bound call may destroy this button.
        std::vector<PersistentCall> calls = boundCalls;
        UiEvent<> handlers = onClick_;
        for (const PersistentCall& call : calls)
            call.Invoke();
        handlers.Invoke();
    }

    std::vector<PersistentCall> boundCalls;

  private:
    UiEvent<> onClick_;
    inline static ClickObserver clickObserver_ = nullptr;
};

}  // namespace fl
