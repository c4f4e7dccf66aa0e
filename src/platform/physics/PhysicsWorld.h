#pragma once
// PhysicsWorld: the engine service that runs rigid-body physics on Bullet, one per engine (objects kept
// across scene loads keep their bodies). Add it before creating objects: colliders and bodies join it when
// they are enabled.
//
// Each fixed step (OnFixedStep, never at time scale 0):
//   1. bring the world in line with the components: new and changed bodies and colliders, kinematic bodies
//      and static colliders that code moved, dynamic bodies that code teleported, layer changes;
//   2. one Bullet step of exactly dt;
//   3. write the poses and velocities of moving dynamic bodies back to them;
//   4. collect the step's contact starts and trigger enters and exits, then call the components.
// Callbacks run after Bullet is done, on a copy of the event list, so they may enable, disable, create or
// destroy anything. The same scene and inputs give bit-identical poses.
//
// When user callbacks run (OnCollisionEnter, OnTriggerEnter, OnTriggerExit), and only then:
// - OnFixedStep: the step's events, after any exits queued before it;
// - OnDispatchPoint: exits queued by a collider or body that left the world since the last delivery
//   (switched off, deactivated, destroyed), after Update, routines, tweens, LateUpdate and the UI, and the
//   end-of-frame destroys, at every time scale;
// - OnSceneUnloading's removals: the exits of pairs with one side in another scene, at once (the engine's
//   own unload, never a user call).
// Every other member, Add and Remove included, queues and returns without calling any component.
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/RaycastHit.h"

namespace fl {

class Collider;
class Rigidbody;
struct PhysicsWorldImpl;

struct PhysicsWorldSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // A body whose speeds stay below these for a second falls asleep. Deep piles of spheres creep at about a
    // tenth of a unit per second for a long while, so lower values keep them awake for good.
    float sleepLinearSpeed = 0.5f;   // units per second
    float sleepAngularSpeed = 0.5f;  // radians per second
    int solverIterations = 10;
};

class PhysicsWorld : public EngineService {
  public:
    explicit PhysicsWorld(PhysicsWorldSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnInput() override;
    void OnFixedStep(float dt) override;  // may run callbacks: the step's events
    void OnDispatchPoint() override;      // may run callbacks: queued exits
    void OnSceneUnloading(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;

    // Runs no callbacks (it may bring the world in line with moved colliders first).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit);

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    // Bodies and colliders in the world, and how many bodies are awake (tests, benchmarks).
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t awakeBodyCount() const;

    // Called by the components as they are enabled and disabled. No callbacks: a removal's trigger exits
    // wait for the next dispatch point.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);

  private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace fl
