#pragma once
// PanelPopIn: a panel that grows and fades in each time it is shown, so opening it reads as an event rather
// than a cut. It runs on real time, because panels open while the game is paused (time scale 0). Only its
// own scale and its own canvas group's alpha move: the panel's buttons work from the first frame.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Ease.h"

namespace fl {

class CanvasGroup;

class PanelPopIn : public Component {
  public:
    static void Describe(TypeBuilder<PanelPopIn>& t);

    float duration = 0.28f;  // seconds of real time
    float fromScale = 0.85f;
    Ease ease = Ease::OutBack;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Ref<CanvasGroup> group_;  // found or added at Awake
};

}  // namespace fl
