// Ray and sphere casts. A query sees the world as the components are now: pending changes are synced first
// and the broadphase bounds are refreshed when bodies moved since it last looked.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/WorldImpl.h"

namespace fl {
namespace {

// Rays longer than this are cut: Bullet's hit fraction is a float, and nothing in a level is this far away.
constexpr float kMaxRayLength = 1e4f;

// Whether a query on the layers of `mask` looks at the object behind a broadphase proxy at all.
bool Considered(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    auto* tag = static_cast<const ObjectTag*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    // An object without a tag does not belong to the module's records, so no query hits it.
    if (!tag) return false;
    if (tag->collider)
        return (!tag->collider->trigger || triggers) && (mask & Layers::Mask(tag->collider->layer));
    // A body has one proxy for all its solids, so the test uses their layers taken together. A
    // body with solids on two layers passes when the mask holds just one of them; addSingleResult
    // then turns down a child on the other layer.
    return tag->owner && (mask & tag->owner->solidLayers);
}

// A collider that belongs to a body reports the body's transform; a static one reports its own and
// no rigidbody.
void FillHit(ColliderRecord& c, RaycastHit* out) {
    out->collider = c.collider;
    out->rigidbody = c.owner ? c.owner->rb : nullptr;
    out->transform = c.owner ? &c.owner->rb->transform() : &c.collider->transform();
}

class ClosestHit : public btCollisionWorld::RayResultCallback {
  public:
    ClosestHit(uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Considered(proxy, mask_, triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index here. A plain shape comes without shape
        // info, and ResolveCollider then needs no index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        ColliderRecord* c = ResolveCollider(r.m_collisionObject, child);
        // A refused hit must return the old fraction: returning its own would shorten the ray and
        // hide a valid collider behind it. At equal fractions the hit found first stays.
        if (!c || !(mask_ & Layers::Mask(c->layer)) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ColliderRecord* hit = nullptr;
    btVector3 normal{0, 0, 0};

  private:
    uint32_t mask_;
    bool triggers_;
};

class ClosestSweep : public btCollisionWorld::ConvexResultCallback {
  public:
    ClosestSweep(uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Considered(proxy, mask_, triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        ColliderRecord* c = ResolveCollider(r.m_hitCollisionObject, child);
        if (!c || !(mask_ & Layers::Mask(c->layer)) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // Lowering the fraction makes Bullet pass over what lies farther along the sweep, so the
        // hit left at the end is the nearest accepted one.
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        point = r.m_hitPointLocal;  // Bullet gives the sweep's hit point in world space
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ColliderRecord* hit = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};

  private:
    uint32_t mask_;
    bool triggers_;
};

}  // namespace

void PhysicsWorldImpl::PrepareQuery() {
    // Sync comes first because it may put bodies in and so set aabbsStale; a test made before it
    // could miss them.
    Sync();
    if (aabbsStale) {
        world->updateAabbs();
        aabbsStale = false;
    }
}

bool PhysicsWorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               uint32_t layerMask, bool hitTriggers, RaycastHit* out) {
    float length = glm::length(direction);
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(length > 0) || !(maxDistance > 0) || layerMask == 0) return false;
    PrepareQuery();
    glm::vec3 d = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * reach);
    ClosestHit cb(layerMask, hitTriggers);
    world->rayTest(from, to, cb);
    if (!cb.hit) return false;
    if (out) {
        ColliderRecord& c = *cb.hit;
        // The fraction runs over the cut ray, not over maxDistance. With a direction of length 5
        // and a maxDistance of 20, d has length 1, reach is 20, and a fraction of 0.25 gives a
        // distance of 5.
        out->point = origin + d * (cb.m_closestHitFraction * reach);
        out->distance = cb.m_closestHitFraction * reach;
        // A zero normal cannot be normalized, so the direction back along the ray is given
        // instead.
        out->normal = cb.normal.fuzzyZero() ? -d : ToGlm(cb.normal.normalized());
        FillHit(c, out);
    }
    return true;
}

bool PhysicsWorldImpl::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  float maxDistance, uint32_t layerMask, bool hitTriggers, RaycastHit* out) {
    float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !(radius > 0) || layerMask == 0) return false;
    PrepareQuery();
    glm::vec3 d = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * reach));
    ClosestSweep cb(layerMask, hitTriggers);
    world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hit) return false;
    if (out) {
        out->point = ToGlm(cb.point);
        // This is how far the sphere's centre travels, not how far away the hit point is: a sphere
        // of radius 0.5 sent straight at a wall 10 away stops at 9.5.
        out->distance = cb.m_closestHitFraction * reach;
        out->normal = cb.normal.fuzzyZero() ? -d : ToGlm(cb.normal.normalized());
        FillHit(*cb.hit, out);
    }
    return true;
}

}  // namespace fl
