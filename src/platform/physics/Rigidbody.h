#pragma once
// Rigidbody: puts its object under physics. Colliders on the object and on its children (down to the next
// Rigidbody) make up its shape. A dynamic body writes its pose back to its transform after every step; a
// kinematic one follows its transform when code moves it and is neither pulled by gravity nor pushed.
//
// The settings are plain state read by the world at its next step or query, so they may be changed in any
// order between steps: making a body dynamic and then giving it an impulse works in the same frame. Switching
// kinematic on or off keeps the pose and starts the body at rest.
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace fl {

template <class T>
class TypeBuilder;
class PhysicsWorld;
struct PhysicsWorldImpl;
struct BodyRecord;

enum class ForceMode {
    Force,           // mass x acceleration, spread over the next step
    Acceleration,    // spread over the next step, mass ignored
    Impulse,         // a change of momentum, at once
    VelocityChange,  // a change of velocity, at once, mass ignored
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,         // swept against everything, so fast bodies do not pass through thin walls
    ContinuousDynamic,  // the same: the sweep already covers moving bodies
};

// Freezing is along and about the world axes.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Velocity is scaled by 1 / (1 + drag x step) every step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    bool freezeRotation() const { return HasAny(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool on);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // After each step: the velocities the step ended with. Setting one wakes the body; a kinematic body
    // keeps zero.
    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    // Ignored by a kinematic body. Impulse and VelocityChange show in velocity() at once.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void WakeUp();
    // A body at rest for a while sleeps: it costs nothing until something touches or moves it.
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Rigidbody>& t);

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    void Changed() { ++settingsVersion_; }

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};  // force for the next step
    bool velocityChanged_ = false;  // velocity_ set by code, to be handed to the world
    bool wakeRequested_ = false;
    bool sleeping_ = false;
    uint32_t settingsVersion_ = 0;
    PhysicsWorld* world_ = nullptr;  // the world it is in, while enabled
    BodyRecord* record_ = nullptr;   // the world's bookkeeping for it
};

}  // namespace fl
