#pragma once
// Selectable: the base of controls the pointer works (Button, Slider). The UI system sends it the pointer:
// a press that lands on it (or on a graphic below it in the tree) while it is interactable, drags while the
// pointer is held, and the release. A control is interactable when its own switch is on and every canvas
// group above it allows interaction.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace fl {

class Selectable : public Component {
  public:
    static void Describe(TypeBuilder<Selectable>& t);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // The graphic that shows the control's state (drawn tinted when not interactable or while pressed).
    const Ref<Graphic>& targetGraphic() const { return targetGraphic_; }
    void SetTargetGraphic(Graphic* g) { targetGraphic_.Reset(g); }

    // Its own switch, its canvas groups, and it being active and enabled.
    bool IsInteractable() const;
    // The pointer went down on it and is still held.
    bool isPressed() const { return pressed_; }

    // Pointer events, from the UI system. Positions are screen pixels.
    virtual void OnPointerDown(const glm::vec2& /*screen*/) { pressed_ = true; }
    virtual void OnDrag(const glm::vec2& /*screen*/) {}
    virtual void OnPointerUp(const glm::vec2& /*screen*/) { pressed_ = false; }
    // A press and a release both on this control while it is interactable.
    virtual void OnPointerClick() {}

    void OnDisable() override { pressed_ = false; }

  private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pressed_ = false;
};

}  // namespace fl
