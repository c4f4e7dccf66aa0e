#pragma once
// SlingshotNoRigidbody: the launcher. It holds the current piece kinematic at the slingshot, lets the player
// press on it with the primary pointer and drag it back in the horizontal plane through the rest point (the
// midpoint of the fork tips), draws the band through the piece and a straight aim line along the launch
// direction, and on release throws the piece with one impulse, then charges the move and tells the queue.
//
// While a drag is in progress its trajectory preview (when set) shows where the release would send the piece:
// it is active exactly while isDragging is true, and fed the very impulse the release would apply.
//
// The slingshot has no body of its own: the held piece is moved by setting its position, and becomes a free
// physics body only at the moment of release.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/LayerMask.h"

namespace fl {

class Camera;
class Collider;
class LineRenderer;
class PowerUpManager;
class Rigidbody;
class TrajectoryPreview;

class SlingshotNoRigidbody : public Component {
  public:
    static void Describe(TypeBuilder<SlingshotNoRigidbody>& t);

    // A pull shorter than this throws along the slingshot's forward axis with the minimum force.
    static constexpr float MinStretch = 0.1f;

    Ref<Transform> anchorLeft;   // band point 0
    Ref<Transform> anchorRight;  // band point 2
    Ref<Transform> ball;         // the current piece; none while empty
    Ref<LineRenderer> aimLine;   // two points, on the current piece
    float maxStretch = 2.0f;     // world units from dragCenter
    float shootForce = 30.0f;    // impulse per world unit of pull
    float aimLineLength = 8.0f;  // world units
    LayerMask collisionMask;     // layers the aim ray can hit
    float minForceMultiplier = 1.0f;
    Ref<LineRenderer> slingshotLine;  // the band, three points, on this object
    bool isDragging = false;
    glm::vec3 dragCenter{0.0f};
    Ref<Rigidbody> ballRb;  // none: the slingshot is empty and ignores input
    Ref<Collider> ballCol;
    Ref<Camera> cam;
    Ref<PowerUpManager> powerUpManager;
    Ref<TrajectoryPreview> trajectory;  // the landing preview under the slingshot; optional

    void Awake() override;
    void Start() override;
    void Update() override;

    // `newBall` is the transform of a piece's root object; it stays where it is, held kinematic.
    void AssignNewBall(Transform* newBall);
    void RemoveCurrentBall();
    // Hides the aim line of the current piece.
    void EnsureAimLineIsReady();
    // The rest point: the middle of the fork tips (the slingshot's own position without them).
    glm::vec3 AnchorMidpoint() const;

  private:
    void UpdateLines();
    bool IsMouseOnBall();
    void DragBall();
    void UpdateAimLine();
    void ReleaseBall();
    void CancelDrag();
    // The impulse a release would give the held piece now.
    glm::vec3 LaunchImpulse() const;
    void UpdateTrajectory();
    void SetAimLineShown(bool shown);
    bool SmashActive() const;
    Camera* MainCamera();
};

}  // namespace fl
