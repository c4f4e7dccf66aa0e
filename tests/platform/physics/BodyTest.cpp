/*
 * Checks how a Rigidbody moves: falling, sleeping, forces, kinematic switching, frozen rotation,
 * fast movement and compound shapes. Each test builds a small scene with the fixture's helpers,
 * runs it for some seconds or an exact number of physics steps, and compares transforms and
 * velocities. Values set directly are compared exactly or closely, while settled poses get wider
 * tolerances because the solver only comes near them.
 */
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace fl::test {
namespace {

TEST_F(PhysicsTest, DroppedSphereComesToRestOnTheFloorAndSleeps) {
    Floor();
    Rigidbody* ball = Ball("Ball", {0, 3, 0}, 0.5f);
    RunSeconds(0.3f);
    EXPECT_LT(ball->transform().position().y, 3.0f);
    EXPECT_LT(ball->velocity().y, -1.0f);
    EXPECT_FALSE(ball->IsSleeping());
    RunSeconds(4);
    // The floor's top is at y = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_EQ(world.awakeBodyCount(), 0u);
    EXPECT_EQ(ball->velocity(), glm::vec3(0.0f));

    ball->WakeUp();
    EXPECT_FALSE(ball->IsSleeping());
    // One step more shows that the wake-up lasts and the resting ball is not put straight back to
    // sleep.
    RunSteps(1);
    EXPECT_FALSE(ball->IsSleeping());
}

TEST_F(PhysicsTest, KinematicBodyNeitherFallsNorIsPushedButFollowsItsTransform) {
    Rigidbody* held = Ball("Held", {0, 2, 0});
    held->SetIsKinematic(true);
    Rigidbody* hitter = Ball("Hitter", {-3, 2, 0});
    hitter->SetUseGravity(false);
    hitter->SetVelocity({10, 0, 0});
    RunSeconds(1);
    EXPECT_EQ(held->transform().position(), glm::vec3(0, 2, 0));
    EXPECT_EQ(held->velocity(), glm::vec3(0.0f));
    // Both radii are 0.5, so the balls touch when the hitter's centre is at x = -1. The limit of
    // -0.9 leaves room for slight overlap.
    EXPECT_LT(hitter->transform().position().x, -0.9f);  // bounced off, did not pass

    held->transform().SetPosition({5, 1, 0});
    RunSteps(2);
    EXPECT_EQ(held->transform().position(), glm::vec3(5, 1, 0));
    RaycastHit hit;
    // Looks for the body through a query, so it proves that the collider followed the transform to
    // its new place.
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), held);
}

TEST_F(PhysicsTest, ImpulseAndVelocityChangeAreImmediateAndScaleWithMass) {
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 push;
        glm::vec3 velocity;
    };
    // An impulse is divided by the mass, so 6 on mass 2 gives 3 and 2 on mass 0.5 gives 4.
    // VelocityChange leaves mass out: 1 on mass 4 stays 1.
    const Case cases[] = {
        {ForceMode::Impulse, 1, {3, 0, 0}, {3, 0, 0}},
        {ForceMode::Impulse, 2, {0, 0, 6}, {0, 0, 3}},
        {ForceMode::Impulse, 0.5f, {1, 2, 0}, {2, 4, 0}},
        {ForceMode::VelocityChange, 4, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Ball("B", {0, 0, 0});
        rb->SetUseGravity(false);
        rb->SetMass(c.mass);
        rb->AddForce(c.push, c.mode);
        // Read before any step has run, so the change has to show at once and not wait for the
        // simulation.
        EXPECT_EQ(rb->velocity(), c.velocity);
        RunSteps(1);
        EXPECT_NEAR(glm::length(rb->velocity() - c.velocity), 0.0f, 1e-5f);
        // Each case places its ball at the origin. This one must be gone, with a step run, before
        // the next appears, or the two would overlap and push each other.
        engine.Destroy(&rb->gameObject());
        RunSteps(1);
    }
}

TEST_F(PhysicsTest, ForceActsOverOneStep) {
    Rigidbody* rb = Ball("B", {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetMass(2);
    RunSteps(1);
    rb->AddForce({100, 0, 0});  // a = 50 for 0.02 s
    RunSteps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    // The force must be used up by its one step; if it stayed, the speed would grow by 1 on each
    // of these steps.
    RunSteps(3);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, FrozenRotationStaysFrozenOnASlope) {
    GameObject* slope = Box("Slope", {0, 0, 0}, {20, 1, 20});
    // A positive turn about z lifts the +x end, so downhill is towards -x.
    slope->transform().SetEulerAngles({0, 0, 25});
    Rigidbody* free = Ball("Free", {-3, 3, 0});
    // Four units away along z, so that the two balls roll or slide side by side without touching.
    Rigidbody* frozen = Ball("Frozen", {-3, 3, 4});
    frozen->SetFreezeRotation(true);
    frozen->gameObject().GetComponent<Collider>()->SetMaterial({0.1f, 0});
    RunSeconds(1.5f);
    EXPECT_GT(glm::length(free->angularVelocity()), 0.5f);
    EXPECT_EQ(frozen->angularVelocity(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::angle(frozen->transform().rotation()), 0.0f, 1e-5f);
    EXPECT_LT(frozen->transform().position().x, -3.5f);  // it slid down the slope instead
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastSmallSphereAtAThinWall) {
    // 60 units per second is 1.2 units a step: far more than the wall and the sphere together.
    auto shoot = [&](CollisionDetectionMode mode, float z) {
        // Each shot gets its own z, 10 apart, because walls and bullets of earlier shots stay in
        // the scene and a wall is 4 deep.
        Box("Wall", {5, 0, z}, {0.1f, 4, 4});
        Rigidbody* rb = Ball("Bullet", {0, 0, z}, 0.1f);
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(mode);
        rb->SetVelocity({60, 0, 0});
        RunSeconds(0.5f);
        return rb->transform().position().x;
    };
    EXPECT_LT(shoot(CollisionDetectionMode::ContinuousDynamic, 0), 5.0f);
    EXPECT_LT(shoot(CollisionDetectionMode::Continuous, 10), 5.0f);
    // Discrete steps put the bullet at 4.8 and then at 6.0. The wall spans 4.95 to 5.05 and the
    // radius is 0.1, so neither position touches it and the bullet goes through.
    EXPECT_GT(shoot(CollisionDetectionMode::Discrete, 20), 5.0f);
}

TEST_F(PhysicsTest, SwitchingKinematicKeepsThePoseAndStartsAtRest) {
    Rigidbody* rb = Ball("B", {0, 5, 0});
    RunSeconds(0.5f);
    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    glm::vec3 held = rb->transform().position();
    RunSeconds(0.5f);
    EXPECT_EQ(rb->transform().position(), held);

    // Released and thrown in the same frame, as a slingshot does.
    rb->transform().SetPosition({1, 5, 0});
    // The pose is set while the body is still kinematic and the impulse comes after the switch,
    // when the body can take it. The checks below need both to hold within the next step.
    rb->SetIsKinematic(false);
    rb->AddForce({0, 0, 4}, ForceMode::Impulse);
    RunSteps(1);
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, 1.0f, 1e-5f);
    EXPECT_GT(rb->transform().position().z, 0.0f);
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBodyAndScaleFollowsTheTransform) {
    Floor();
    GameObject* root = engine.CreateObject("Dumbbell");
    root->transform().SetPosition({0, 3, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject* end = engine.CreateObject("End", &root->transform());
        end->transform().SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    // Added after the children's colliders, so the body has to gather colliders that already exist
    // below it.
    auto* rb = root->AddComponent<Rigidbody>();
    RunSeconds(3);
    // The two spheres share one body, and the floor is not counted because it has no Rigidbody.
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(root->GetComponentInChildren<Collider>()->attachedRigidbody(), rb);

    GameObject* big = engine.CreateObject("Big");
    big->transform().SetPosition({10, 3, 0});
    big->transform().SetLocalScale({2, 2, 2});
    auto* capsule = big->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);  // lies along x: 4 long, radius 1 once scaled
    // Kept from turning so that the capsule stays lying along x for the ray checks.
    big->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    RunSeconds(3);
    EXPECT_NEAR(big->transform().position().y, 1.0f, 0.03f);
    // The capsule spans x = 8 to 12, so a ray at 12.2 misses and one at 11.8 hits. Both rays end
    // at y = 0.5, above the floor, so the floor cannot be what they hit.
    EXPECT_FALSE(Physics::Raycast({12.2f, 5, 0}, {0, -1, 0}, 4.5f));
    EXPECT_TRUE(Physics::Raycast({11.8f, 5, 0}, {0, -1, 0}, 4.5f));
}

TEST_F(PhysicsTest, RemovingWhatABodyRestsOnWakesItAndItFalls) {
    GameObject* shelf = Box("Shelf", {0, 1, 0}, {2, 0.2f, 2});
    Rigidbody* rb = Ball("B", {0, 2, 0});
    RunSeconds(3);
    ASSERT_TRUE(rb->IsSleeping());
    // Nothing touches the ball itself here. Losing its support has to wake it, or it would sleep
    // on in mid-air.
    shelf->GetComponent<Collider>()->SetEnabled(false);
    RunSeconds(0.5f);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->transform().position().y, 0.5f);
}

}  // namespace
}  // namespace fl::test
