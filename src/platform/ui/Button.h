#pragma once
// Button: runs its click handlers when it is clicked (Selectable.h says what a click is).
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fl {

class Button : public Selectable {
  public:
    UiEvent<>& onClick() { return onClick_; }

    void OnPointerClick() override { onClick_.Invoke(); }

  private:
    UiEvent<> onClick_;
};

}  // namespace fl
