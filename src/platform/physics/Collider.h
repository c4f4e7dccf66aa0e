#pragma once
// Collider: a shape in the physics world. It belongs to the nearest enabled Rigidbody on its object or above
// it; without one it is static. A trigger reports overlaps (OnTriggerEnter/Exit) instead of blocking. The
// centre and size are in the object's frame and follow the transform's scale. A collider that is switched
// off, deactivated or destroyed leaves the world at once: it is never hit again and counts as leaving every
// trigger it was in. Those exits are delivered at the frame's next dispatch point (PhysicsWorld.h), never
// inside the call that switched it off.
//
// Callbacks: none of the setters here, nor enabling or disabling, runs OnTriggerEnter/Exit or
// OnCollisionEnter; those run only at the physics world's dispatch points.
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace fl {

class PhysicsWorld;
struct PhysicsWorldImpl;
class Rigidbody;
struct ColliderRecord;

// How a surface slides and bounces. Two touching surfaces use the average of their values; a body uses the
// material of its first collider.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0: no bounce, 1: keeps all of its speed
};

// A collider's shape in its object's frame, before scaling.
struct ColliderShape {
    enum class Kind { Sphere, Box, Capsule };
    Kind kind = Kind::Sphere;
    float radius = 0.5f;   // sphere, capsule
    glm::vec3 size{1.0f};  // box: full edge lengths
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    PhysicsMaterial material() const { return {friction_, bounciness_}; }
    void SetMaterial(const PhysicsMaterial& m);

    // The enabled Rigidbody this collider belongs to, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Shape setters call this so the world rebuilds the shape at its next step or query.
    void Changed() { ++version_; }

    // The designer fields every collider has, for the shapes' Describe functions.
    template <class T, class Builder>
    static void DescribeCollider(Builder& t) {
        t.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_));
        t.Field("center", static_cast<glm::vec3 T::*>(&Collider::center_));
        t.Field("friction", static_cast<float T::*>(&Collider::friction_));
        t.Field("bounciness", static_cast<float T::*>(&Collider::bounciness_));
    }

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    uint32_t version_ = 0;
    PhysicsWorld* world_ = nullptr;     // the world it is in, while enabled
    ColliderRecord* record_ = nullptr;  // the world's bookkeeping for it
};

}  // namespace fl
