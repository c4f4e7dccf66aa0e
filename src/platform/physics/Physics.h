#pragma once
// The physics vocabulary of game code: ray casts against the current engine's world, the process-wide layer
// collision matrix and the trigger setting of queries. Layers collide with every layer until told otherwise.
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace fl {

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether ray casts that say UseGlobal meet trigger colliders.
    static inline bool queriesHitTriggers = true;

    // The first collider on a layer of `layerMask` along the ray within maxDistance. Disabled colliders and
    // colliders whose shape contains the origin are never hit. False without a physics world.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The first collider that a sphere of `radius` swept from `origin` along `direction` would touch within
    // maxDistance: hit.point is where it touches, hit.distance how far the centre travelled. False without a
    // physics world.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix; symmetric. Worlds pick changes up at their next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The layers that `layer` collides with.
    static uint32_t GetLayerCollisionMask(int layer);
    static void ResetLayerCollisions();
    // Bumped by every change of the matrix.
    static uint64_t layerCollisionVersion();

    // Gravity of the current engine's world; (0, -9.81, 0) unless changed.
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace fl
