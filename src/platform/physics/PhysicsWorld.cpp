/*
 * Runs the fixed step and passes the public calls on to PhysicsWorldImpl, which owns the Bullet
 * objects and the records of bodies and colliders. A step syncs components into Bullet, simulates,
 * writes results back, collects events and only then dispatches them, and that order must hold.
 * Bullet asks PairFilter which pairs may meet at all. Components join and leave through Add and
 * Remove, guarded by their world_ pointer.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Physics.h"
#include "platform/physics/WorldImpl.h"

namespace fl {
namespace {

// Two touching surfaces use the average of their friction and of their bounciness.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Replaces Bullet's default product: 0.2 and 0.6 give 0.4 instead of 0.12.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Bullet's sleep delay is process-wide; every world uses this one.
constexpr btScalar kSleepDelay = 1.0f;

}  // namespace

// Decides whether two objects are worth testing for contact. The layer masks must agree in both
// directions, and untagged objects are skipped.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a =
        static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b =
        static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return false;
    // Objects with the same owner never meet, so the parts of one body do not push each other
    // apart.
    if (a->owner && a->owner == b->owner) return false;
    // A trigger pair needs an owner on at least one side, but not a dynamic one. Two ownerless
    // objects, such as a static trigger and a static wall, never pair.
    if (a->trigger || b->trigger) return a->owner || b->owner;
    // Solid pairs need a dynamic side, since two objects that the solver cannot move have nothing
    // to resolve.
    return a->dynamic || b->dynamic;
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o, const PhysicsWorldSettings& s) : owner(o), settings(s) {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gDeactivationTime = kSleepDelay;
    // The sphere-box routine expects the sphere first, so the box-sphere order needs a second
    // entry that swaps the two.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    world->setGravity(ToBt(settings.gravity));
    // Zero or a negative setting still gives one iteration.
    world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    // Sleeping bodies do not move: only awake ones need their bounds refreshed each step.
    world->setForceUpdateAllAabbs(false);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Starts from the present version, so matrix edits made before this world existed do not count
    // as a change.
    matrixVersion = Physics::layerCollisionVersion();
}

// Objects leave the Bullet world before their records are freed, because Bullet holds plain
// pointers to them. The world then goes ahead of the dispatcher, broadphase and solver it was
// built on.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Components that outlive the world (never in a running engine) forget it.
    for (auto& c : colliders) {
        c->collider->world_ = nullptr;
        c->collider->record_ = nullptr;
        if (c->inWorld) world->removeCollisionObject(c->object.get());
    }
    for (auto& b : bodies) {
        b->rb->world_ = nullptr;
        b->rb->record_ = nullptr;
        if (b->inWorld) world->removeRigidBody(b->body.get());
    }
    bodies.clear();
    colliders.clear();
    world.reset();
}

PhysicsWorld::PhysicsWorld(PhysicsWorldSettings settings)
    : impl_(std::make_unique<PhysicsWorldImpl>(*this, settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Clears the unloading scene here as well as in OnSceneLoaded, so the pointer does not linger when
// no load follows.
void PhysicsWorld::OnInput() {
    impl_->unloading = nullptr;
}

void PhysicsWorld::OnFixedStep(float dt) {
    PhysicsWorldImpl& w = *impl_;
    if (dt != w.dt) {
        // With drag 1, a step of 0.02 divides velocity by 1.02 and a step of 0.04 by 1.04, so a
        // new dt makes the settings of each body stale.
        w.dt = dt;  // damping depends on the step
        for (auto& b : w.bodies)
            b->needsSettings = true;
    }
    w.Sync();
    // Zero substeps tells Bullet to take a single step of exactly dt, with no leftover time
    // carried over or interpolated.
    w.world->stepSimulation(dt, 0);
    w.WriteBack();
    w.CollectEvents();
    w.Dispatch();
}

void PhysicsWorld::OnDispatchPoint() {
    impl_->Dispatch();
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    impl_->unloading = &scene;
}

void PhysicsWorld::OnSceneLoaded(Scene&) {
    impl_->unloading = nullptr;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    // UseGlobal is resolved at each call, so a change of queriesHitTriggers affects the very next
    // query. Ignore leaves this false.
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return impl_->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, hit);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers,
                              RaycastHit* hit) {
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return impl_->SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers, hit);
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->settings.gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    // Stored as well as handed to Bullet, because gravity() answers from the settings.
    impl_->settings.gravity = g;
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->tag.dynamic) b->body->activate(true);
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
// Kinematic bodies are not counted. A body that is about to sleep but has not yet done so still
// counts as awake.
size_t PhysicsWorld::awakeBodyCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->tag.dynamic && b->body->getActivationState() != ISLAND_SLEEPING) ++n;
    return n;
}

// A body that already has a world is left alone, so a repeated Add makes no second record. Remove
// likewise acts only on members of this world.
void PhysicsWorld::Add(Rigidbody& body) {
    if (!body.world_) impl_->AddBody(body);
}
void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.world_ == this) impl_->RemoveBody(body);
}
void PhysicsWorld::Add(Collider& collider) {
    if (!collider.world_) impl_->AddCollider(collider);
}
void PhysicsWorld::Remove(Collider& collider) {
    if (collider.world_ == this) impl_->RemoveCollider(collider);
}

}  // namespace fl
