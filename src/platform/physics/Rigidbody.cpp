/*
 * Holds a body's settings and motion as plain state, which the world reads later; the setters
 * never call Bullet. Settings go through Changed(), which raises a version, while velocities raise
 * velocityChanged_ and forces gather in pendingForce_ for the next step. Velocity and force calls
 * do nothing on a kinematic body, so the order of those calls and SetIsKinematic matters. OnEnable
 * and OnDisable join and leave the world.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fl {

// Names for reading and writing the enum as text. The specialization must stand before Describe,
// which uses the enum as a field type.
template <>
struct EnumNames<CollisionDetectionMode> {
    static const std::vector<std::pair<CollisionDetectionMode, const char*>>& Get() {
        static const std::vector<std::pair<CollisionDetectionMode, const char*>> names = {
            {CollisionDetectionMode::Discrete, "Discrete"},
            {CollisionDetectionMode::Continuous, "Continuous"},
            {CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
        };
        return names;
    }
};

// Combined values have entries of their own beside the single flags: FreezePosition is 2 | 4 | 8 =
// 14.
template <>
struct EnumNames<RigidbodyConstraints> {
    static const std::vector<std::pair<RigidbodyConstraints, const char*>>& Get() {
        using C = RigidbodyConstraints;
        static const std::vector<std::pair<C, const char*>> names = {
            {C::None, "None"},
            {C::FreezePositionX, "FreezePositionX"},
            {C::FreezePositionY, "FreezePositionY"},
            {C::FreezePositionZ, "FreezePositionZ"},
            {C::FreezeRotationX, "FreezeRotationX"},
            {C::FreezeRotationY, "FreezeRotationY"},
            {C::FreezeRotationZ, "FreezeRotationZ"},
            {C::FreezePosition, "FreezePosition"},
            {C::FreezeRotation, "FreezeRotation"},
            {C::FreezeAll, "FreezeAll"},
        };
        return names;
    }
};

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass_, field_io::Positive);
    t.Field("drag", &Rigidbody::drag_);
    t.Field("angularDrag", &Rigidbody::angularDrag_);
    t.Field("useGravity", &Rigidbody::useGravity_);
    t.Field("isKinematic", &Rigidbody::isKinematic_);
    t.Field("constraints", &Rigidbody::constraints_);
    t.Field("collisionDetectionMode", &Rigidbody::detection_);
    // Views have a getter and no member to write to, since these values are results of the
    // simulation rather than settings.
    t.View("velocity", [](const Rigidbody& r) { return r.velocity(); });
    t.View("angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); });
    t.View("isSleeping", [](const Rigidbody& r) { return r.IsSleeping(); });
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    Changed();
}
void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    Changed();
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    Changed();
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    Changed();
}

void Rigidbody::SetIsKinematic(bool on) {
    // Setting the same kind again must not stop a moving body.
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Either way the body starts from rest in its new kind; an impulse given after this call still counts.
    velocity_ = angularVelocity_ = pendingForce_ = glm::vec3(0.0f);
    // Drops a velocity set earlier but not yet handed over, which would otherwise be passed on as
    // a fresh change.
    velocityChanged_ = false;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    Changed();
}

// Changes the three rotation bits and keeps the position bits. FreezePositionY with
// FreezeRotationX is 4 | 16 = 20: off leaves 4, on gives 4 | 112 = 116.
void Rigidbody::SetFreezeRotation(bool on) {
    auto bits =
        static_cast<uint32_t>(constraints_) & ~static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
    if (on) bits |= static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
    SetConstraints(static_cast<RigidbodyConstraints>(bits));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    Changed();
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (isKinematic_) return;
    velocity_ = v;
    // One flag serves both linear and angular velocity.
    velocityChanged_ = true;
    // Cleared at once, so IsSleeping() is right even before the next step.
    sleeping_ = false;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    velocityChanged_ = true;
    sleeping_ = false;
}

// Force and Acceleration add up until the next step, while the other two modes change velocity_
// now. With mass 2, an Impulse of 6 adds 3 to the velocity, and an Acceleration of 3 adds a force
// of 6.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // The floor keeps the impulse division finite when the mass is zero or negative.
    float m = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * m;
            break;
        case ForceMode::Impulse:
            SetVelocity(velocity_ + force / m);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity_ + force);
            break;
    }
    sleeping_ = false;
}

// The body reads as awake at once; the request itself stays set for the world to pick up.
void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    sleeping_ = false;
}

void Rigidbody::OnEnable() {
    // Without a physics world in the engine the body stays outside physics, and world_ remains
    // null.
    if (auto* world = engine().GetService<PhysicsWorld>()) world->Add(*this);
}

void Rigidbody::OnDisable() {
    // Uses the world it joined rather than asking the engine again. The pointer is null if it
    // never joined or if that world has been destroyed, since the world's destructor clears it.
    if (world_) world_->Remove(*this);
}

}  // namespace fl
