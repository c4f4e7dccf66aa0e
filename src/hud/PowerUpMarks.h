#pragma once
// PowerUpMarks: what the power-up row says beyond its buttons. A power-up the level does not offer is drawn
// faded as a whole (its button, name and price tag: the button alone greying read as a price that still
// sells); Free Drop wears a mark while it is armed, until the throw it makes free; and while smash mode is
// on a hint says what to do with the hammer. It only looks at the rules (LevelManager, PowerUpManager, the
// free-drop flag) and never changes them.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class CanvasGroup;
class GameObject;
class PowerUpManager;

class PowerUpMarks : public Component {
  public:
    static void Describe(TypeBuilder<PowerUpMarks>& t);

    // Groups over each power-up's button and its children.
    Ref<CanvasGroup> freeDropGroup;
    Ref<CanvasGroup> smashGroup;
    Ref<CanvasGroup> swapGroup;
    float unofferedAlpha = 0.4f;
    Ref<GameObject> freeDropArmedMark;  // shown while the next throw is free
    Ref<GameObject> smashHint;          // shown while smash mode is on

    void Start() override;
    void Update() override;

  private:
    Ref<PowerUpManager> powerUps_;
};

}  // namespace fl
