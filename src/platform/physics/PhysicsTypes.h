#pragma once
// Registers Rigidbody, SphereCollider, BoxCollider and CapsuleCollider with their designer fields.
namespace fl {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace fl
