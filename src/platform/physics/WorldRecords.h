#pragma once
// Private to the physics module: the world's bookkeeping, one record per enabled Rigidbody and Collider, and
// the Bullet objects they own. Included only by the module's .cpp files (it includes Bullet).
//
// Layout in Bullet:
// - a Rigidbody is one btRigidBody; its solid colliders are its shape (the shape itself when there is one
//   collider at the body's origin, else a compound whose children follow the colliders' order);
// - a static collider and every trigger is a btCollisionObject of its own; a trigger that belongs to a body
//   follows the body's pose after each step;
// - every object's user pointer is its ObjectTag, which is all the pair filter needs.
#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace fl {

struct BodyRecord;
struct ColliderRecord;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

struct ObjectTag {
    BodyRecord* owner = nullptr;         // the body the object moves with; nullptr when static
    ColliderRecord* collider = nullptr;  // set on a collider's own object (static or trigger)
    bool trigger = false;
    bool dynamic = false;  // a body that the solver moves (not kinematic, has a shape)
};

// Tells when code moved a transform: the chain from a transform up to `stop` (excluded) with the change
// stamps seen last. Only live transforms are dereferenced, never the remembered ones.
class PoseWatch {
  public:
    enum class Change { None, Moved, Reparented };
    void Capture(const Transform& t, const Transform* stop);
    Change Check(const Transform& t, const Transform* stop) const;

  private:
    std::vector<std::pair<const Transform*, uint64_t>> chain_;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    uint64_t serial = 0;  // new for every enable: pairs are told apart by serials
    uint32_t rank = 0;    // its place in the world's list of colliders, which is in serial order
    BodyRecord* owner = nullptr;
    bool trigger = false;  // as attached
    uint32_t version = 0;  // the collider's version as built
    int layer = 0;
    glm::vec3 scale{1.0f};  // lossy scale as built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    bool inWorld = false;
    btTransform relative = btTransform::getIdentity();  // a body's trigger: pose in the body's frame
    ObjectTag tag;
    PoseWatch watch;
    bool needsBuild = true;   // shape or object to be made anew
    bool poseDirty = false;   // moved by code; same shape
    bool needsOwner = false;  // its chain of parents changed
    bool refilter = false;    // its layer changed
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;  // the compound's children, in order
    std::vector<ColliderRecord*> triggers;
    ObjectTag tag;
    PoseWatch watch;
    glm::vec3 scale{1.0f};
    uint32_t settingsVersion = 0;
    uint32_t solidLayers = 0;  // the solids' layers together
    bool needsBuild = true;
    bool needsSettings = false;
    bool teleport = false;
    bool refilter = false;
    bool inWorld = false;
    bool sleeping = false;
    btVector3 startVelocity{0, 0, 0};  // at the start of the step, for contacts' relative velocity
};

struct PairKey {
    uint64_t a = 0, b = 0;  // serials, a < b
    auto operator<=>(const PairKey&) const = default;
};

// The records of a listed pair stay valid while it is listed: a collider leaving the world takes its pairs
// out of the lists first.
struct SolidPair {
    PairKey key;
    ColliderRecord* first = nullptr;  // the record with serial key.a
    ColliderRecord* second = nullptr;
};

struct TriggerPair {
    PairKey key;
    ColliderRecord* first = nullptr;
    ColliderRecord* second = nullptr;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
};

// A pair of colliders with a point closer than the touch distance in one manifold.
struct Touch {
    PairKey key;
    ColliderRecord* first = nullptr;  // the collider with the lower serial
    ColliderRecord* second = nullptr;
    int manifold = 0;  // the manifold's index, which orders a pair's points as Bullet holds them
};

struct PhysicsEvent {
    enum class Kind { TriggerExit, TriggerEnter, ContactStart };
    Kind kind = Kind::ContactStart;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    std::vector<ContactPoint> contacts;  // seen from a: normals point from b to a
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
    const Scene* quietScene = nullptr;  // sides in this scene are not called: it is being unloaded
};

}  // namespace fl
