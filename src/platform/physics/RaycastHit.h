#pragma once
// The first thing a ray met. References may turn missing later (the hit object destroyed); test them.
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"

namespace fl {

class Collider;
class Rigidbody;
class Transform;

// Whether a query meets trigger colliders: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin
    float distance = 0.0f;   // from the origin along the ray
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to; missing for a static collider
    Ref<Transform> transform;  // the body's transform, or the collider's own without a body
};

}  // namespace fl
