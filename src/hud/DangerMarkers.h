#pragma once
// DangerMarkers: while the game-over countdown runs, every piece that keeps it running gets a pulsing ring
// and a "!" drawn over it on the HUD, so it shows above everything in the world (behind the slingshot or the
// next piece too). Those pieces are the stuck piece when a stuck check started the countdown, and otherwise
// the pieces the danger zone counts inside it. When the countdown stops the marks are gone.
//
// The first child of `container` is the mark's prototype (kept hidden); one clone is made for each piece the
// first time that many are needed, and reused after.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Camera;
class GameObject;
class RectTransform;
class Transform;

class DangerMarkers : public Component {
  public:
    static void Describe(TypeBuilder<DangerMarkers>& t);

    Ref<RectTransform> container;  // full-screen; its first child is the mark
    float pulsesPerSecond = 2.0f;
    float pulseScale = 0.18f;  // how much larger the ring grows at the top of a pulse
    float ringPadding = 1.5f;  // the ring's diameter, times the piece's on-screen size

    void Update() override;

    // The pieces marked this frame.
    const std::vector<Ref<Transform>>& markedPieces() const { return marked_; }

  private:
    void Collect();
    void Place(RectTransform& mark, Transform& piece, Camera& cam, float pulse);

    std::vector<Ref<Transform>> marked_;
    std::vector<Ref<RectTransform>> marks_;  // clones of the prototype, in use order
    float phase_ = 0.0f;                     // seconds of real time since the marks came up
};

}  // namespace fl
