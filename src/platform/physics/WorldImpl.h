#pragma once
// Private to the physics module: the Bullet world behind PhysicsWorld and the steps of its fixed step
// (WorldSync.cpp brings Bullet in line with the components, WorldEvents.cpp turns manifolds into callbacks,
// WorldQueries.cpp answers ray casts).
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <memory>
#include <vector>

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldRecords.h"

namespace fl {

// Pairs the broadphase may form: layers that collide, never a body with itself, a trigger only with something
// that belongs to a body, and two solids only when one of them is moved by the solver.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner, const PhysicsWorldSettings& settings);
    ~PhysicsWorldImpl();

    // WorldSync.cpp
    void Sync();
    void WriteBack();
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);

    // WorldEvents.cpp
    void CollectEvents();
    void Dispatch();
    void LeaveTriggers(uint64_t serial);
    void SortTouches();

    // WorldQueries.cpp
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 bool hitTriggers, RaycastHit* hit);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    uint32_t layerMask, bool hitTriggers, RaycastHit* hit);
    void PrepareQuery();

    PhysicsWorld& owner;
    PhysicsWorldSettings settings;
    float dt = 0.02f;  // the fixed step the damping was set up for

    // Bullet's pools are filled in full when the world is made (4,096 contact manifolds of about 800 bytes by
    // default, 3.5 MB resident from the start). A board holds a few hundred touching pairs; past the pool,
    // Bullet takes each from the heap.
    btDefaultCollisionConfiguration configuration{[] {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }()};
    // Bullet's sphere-box test: exact and cheap where the default (a general convex search) cost more than
    // all other collision work of a pile in a box. Bullet leaves it off so that existing scenes keep their
    // behaviour; its corner cases are covered by SphereBoxTest.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    std::unique_ptr<DynamicsWorld> world;

    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // in the order they joined: by serial
    uint64_t nextSerial = 1;
    bool ownershipDirty = false;
    uint64_t matrixVersion = 0;
    bool aabbsStale = false;  // bodies moved since the broadphase last saw them

    std::vector<SolidPair> contacts;        // touching solid pairs after the last step, sorted by key
    std::vector<TriggerPair> triggerPairs;  // overlapping trigger pairs, sorted by key
    // Scratch of CollectEvents, kept for its capacity.
    std::vector<Touch> touches, sortedTouches;
    std::vector<uint32_t> bucketEnds;
    std::vector<SolidPair> nextContacts;
    bool ranksStale = true;  // colliders joined or left since their ranks were set
    std::vector<PhysicsEvent> events;
    bool dispatching = false;
    const Scene* unloading = nullptr;

  private:
    void CheckCollider(ColliderRecord& c);
    void CheckBody(BodyRecord& b);
    void ResolveOwnership();
    void Detach(ColliderRecord& c);
    void Attach(ColliderRecord& c, BodyRecord* owner);
    void BuildBody(BodyRecord& b);
    void ConfigureBody(BodyRecord& b);
    void ApplyMotion(BodyRecord& b);
    void Teleport(BodyRecord& b);
    void BuildColliderObject(ColliderRecord& c);
    void PlaceColliderObject(ColliderRecord& c);
    void TakeOut(BodyRecord& b);
    void PutIn(BodyRecord& b);
    void TakeOut(ColliderRecord& c);
    void PutIn(ColliderRecord& c);
    void WakeTouching(const btCollisionObject* object);
    BodyRecord* FindOwner(const Collider& c) const;
    static bool Quiet(const ColliderRecord& a, const ColliderRecord& b);
    void AddContactPoints(PhysicsEvent& e, const Touch& t) const;
};

// The collider a manifold point or ray hit names: a collider's own object, or a body's child by index.
ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex);

}  // namespace fl
