#pragma once
// DangerMarkers: while the game-over countdown runs, every piece that keeps it running gets a pulsing ring
// and a "!" drawn over it on the HUD, so it shows above everything in the world (behind the slingshot or the
// next piece too). Those pieces are the stuck piece when a stuck check started the countdown, and otherwise
// the pieces the danger zone counts inside it. When the countdown stops the marks are gone.
//
// A piece by the rig (its ring would reach the slingshot, the held piece or the next piece on its stand, as
// the screen shows them) is marked so that the rig does not look to be in danger: the ring hugs the piece
// (`rigPadding`), and the "!" stands beside the rig, clear of it, tied to the ring by a bar.
//
// The first child of `container` is the mark's prototype (kept hidden), with children "Ring", "Outline",
// "Bang" (the "!") and "Tie" (the bar, hidden unless the mark is tied); one clone is made for each piece the
// first time that many are needed, and reused after.
#include <vector>

#include <glm/vec2.hpp>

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
    float rigPadding = 1.1f;   // likewise for a piece by the rig
    float tieGap = 24.0f;      // UI units between the rig and a tied "!"
    float tieThickness = 10.0f;

    void Update() override;

    // The pieces marked this frame.
    const std::vector<Ref<Transform>>& markedPieces() const { return marked_; }
    // Whether the mark of markedPieces()[i] is tied (drawn for a piece by the rig).
    bool IsTied(size_t i) const;

  private:
    struct Mark {
        Ref<RectTransform> root, ring, outline, bang, tie;
        glm::vec2 bangMin{0.5f}, bangMax{0.5f}, bangPivot{0.5f}, bangAt{0.0f};  // the prototype's
        bool tied = false;
    };
    // The rig's box in the container's space; false when there is no rig to keep clear of.
    struct Box {
        glm::vec2 lo{1e9f}, hi{-1e9f};
        bool valid() const { return lo.x <= hi.x; }
    };

    void Collect();
    Box RigBox(Camera& cam) const;
    // The container point under a world point, and a world length beside it in container units.
    bool ToContainer(Camera& cam, const glm::vec3& world, float length, glm::vec2& at, float& size) const;
    void Place(Mark& mark, Transform& piece, Camera& cam, float pulse, const Box& rig);

    std::vector<Ref<Transform>> marked_;
    std::vector<Mark> marks_;  // clones of the prototype, in use order
    float phase_ = 0.0f;       // seconds of real time since the marks came up
};

}  // namespace fl
