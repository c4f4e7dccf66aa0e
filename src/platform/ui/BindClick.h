#pragma once
// BindClick: a click handler that runs one of a component's operations, and nothing once the component is
// gone (a button may outlive it: it can sit in another scene's canvas or be kept across loads).
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace fl {

template <class T>
void BindClick(const Ref<Button>& button, T& target, void (T::*operation)()) {
    if (!button) return;
    button->onClick().AddListener([self = Ref<T>(&target), operation] {
        if (self) (self.get()->*operation)();
    });
}

}  // namespace fl
