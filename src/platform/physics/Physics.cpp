/*
 * Forwards queries and gravity to the current engine's PhysicsWorld, and keeps the layer collision
 * matrix itself, outside any world. Each query looks the world up anew, so no pointer to it is
 * held here. Matrix edits touch no world directly: they raise a version number that a world can
 * compare with the one it last saw.
 */
#include "platform/physics/Physics.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace fl {
namespace {

struct Matrix {
    // Row i is the mask of the layers that layer i collides with.
    std::array<uint32_t, kLayerCount> rows;
    uint64_t version = 1;
    Matrix() { rows.fill(kAllLayers); }
};

Matrix& TheMatrix() {
    static Matrix m;
    return m;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// Null without a current engine or without the service, so callers test the result before using
// it.
PhysicsWorld* CurrentWorld() {
    return Engine::HasCurrent() ? Engine::Current().GetService<PhysicsWorld>() : nullptr;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld();
    return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

// Clears or sets a bit in two rows to keep the matrix symmetric: ignoring 8 and 9 takes Mask(9)
// out of row 8 and Mask(8) out of row 9. An invalid layer changes nothing, not even the version.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    Matrix& m = TheMatrix();
    auto set = [&](int row, int col) {
        uint32_t& bits = m.rows[static_cast<size_t>(row)];
        bits = ignore ? bits & ~Layers::Mask(col) : bits | Layers::Mask(col);
    };
    set(a, b);
    set(b, a);
    ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return ValidLayer(a) && ValidLayer(b) && !(GetLayerCollisionMask(a) & Layers::Mask(b));
}

// An invalid layer gets an empty mask here, while GetIgnoreLayerCollision answers false for it.
uint32_t Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? TheMatrix().rows[static_cast<size_t>(layer)] : 0u;
}

void Physics::ResetLayerCollisions() {
    Matrix& m = TheMatrix();
    m.rows.fill(kAllLayers);
    ++m.version;
}

uint64_t Physics::layerCollisionVersion() {
    return TheMatrix().version;
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = CurrentWorld();
    // Without a world the answer is the gravity a default-built world would start with.
    return w ? w->gravity() : PhysicsWorldSettings{}.gravity;
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = CurrentWorld()) w->SetGravity(g);
}

}  // namespace fl
