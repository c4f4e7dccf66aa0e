#pragma once
// What a contact-start callback learns about the contact: the other side and where the two touch. Every
// reference is tested before use; the other side may have been switched off by an earlier callback of the
// same step, but it is never freed while callbacks run.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"

namespace fl {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};    // world position, midway between the two surfaces
    glm::vec3 normal{0.0f};   // unit, from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
};

struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the body it belongs to; missing for a static collider
    Ref<GameObject> gameObject;  // the other body's object, or the collider's own object without a body
    Ref<Transform> transform;    // that object's transform
    std::vector<ContactPoint> contacts;
    // Velocity of this side minus that of the other side, at the start of the step the contact began in.
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace fl
