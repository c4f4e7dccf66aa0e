/*
 * Changes collider settings and moves the collider in and out of the engine's physics world.
 * Setters only store values and raise the version through Changed().
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace fl {

void Collider::SetIsTrigger(bool on) {
    isTrigger_ = on;
    Changed();
}

void Collider::SetCenter(const glm::vec3& c) {
    center_ = c;
    Changed();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
    friction_ = m.friction;
    bounciness_ = m.bounciness;
    Changed();
}

// Climbs from the collider's own object to the root. A disabled Rigidbody does not end the search,
// so an enabled one higher up can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (auto* world = engine().GetService<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

}  // namespace fl
