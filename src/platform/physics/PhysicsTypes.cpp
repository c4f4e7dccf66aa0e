/*
 * Lists the serialized fields of the three collider shapes and registers them together with
 * Rigidbody, which describes its own fields elsewhere. Each shape adds its own dimensions first,
 * then the fields shared by colliders through DescribeCollider.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fl {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Field("radius", &SphereCollider::radius_, field_io::Positive);
    DescribeCollider<SphereCollider>(t);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Field("size", &BoxCollider::size_, field_io::Positive);
    DescribeCollider<BoxCollider>(t);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius_, field_io::Positive);
    // Zero is allowed for the height but not for the radius, so the check differs from the one
    // above.
    t.Field("height", &CapsuleCollider::height_, field_io::NotNegative);
    t.Field("direction", &CapsuleCollider::direction_);
    DescribeCollider<CapsuleCollider>(t);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace fl
