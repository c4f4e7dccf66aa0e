// Contacts that continuous detection predicts for the next step are manifolds no pair owns: bodies leaving
// between steps must not stay named in them.
#include "PhysicsFixture.h"

namespace fl::test {
namespace {

TEST_F(PhysicsTest, BodiesLeavingBetweenStepsAfterAPredictedContactLeaveNothingThatNamesThem) {
    // A fast body gets a contact predicted with the body ahead of it; both leave before the next step, one
    // after the other, as a scene unload removes them. (Under AddressSanitizer the second removal read the
    // first body's freed memory.)
    Rigidbody* fast = Ball("Fast", {0, 0, 0}, 0.1f);
    fast->SetUseGravity(false);
    fast->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    fast->SetVelocity({60, 0, 0});
    Rigidbody* ahead = Ball("Ahead", {1.2f, 0, 0}, 0.5f);
    ahead->SetUseGravity(false);
    RunSteps(1);
    engine.DestroyImmediate(&fast->gameObject());
    engine.DestroyImmediate(&ahead->gameObject());
    EXPECT_EQ(world.bodyCount(), 0u);
    RunSteps(1);
}

}  // namespace
}  // namespace fl::test
