/*
 * Checks when contact callbacks come, who receives them and what they carry. EventLog components
 * write the calls into the fixture's shared log, so its order is the order of the calls across
 * objects; tests that need the Collision itself set onContact. Listeners are attached before the
 * frames that should bring the contact.
 */
#include "PhysicsFixture.h"
#include "platform/core/Transform.h"

namespace fl::test {
namespace {

// Keeps the entries that contain the part, in their logged order, so a test can count one pair
// among others.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

TEST_F(PhysicsTest, ContactStartReachesBothSidesInOneStepOnceWhileItLasts) {
    Listen(Floor());
    Rigidbody* ball = Ball("Ball", {0, 1.5f, 0});
    Listen(&ball->gameObject());
    RunSeconds(3);  // lands, settles, sleeps
    ASSERT_EQ(log.size(), 2u);
    // The text from \" @\" on is the physics step. It is cut off to compare the names, and
    // compared on its own below to show that both calls came in the same step.
    EXPECT_EQ(log[0].substr(0, log[0].find(" @")), "Floor hit Ball");
    EXPECT_EQ(log[1].substr(0, log[1].find(" @")), "Ball hit Floor");
    EXPECT_EQ(log[0].substr(log[0].find(" @")), log[1].substr(log[1].find(" @")));  // one step

    // Thrown up, it separates; landing again is a new contact.
    log.clear();
    ball->AddForce({0, 5, 0}, ForceMode::Impulse);
    RunSeconds(3);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, CollisionDescribesTheOtherSide) {
    Floor();
    Rigidbody* ball = Ball("Ball", {0, 1.5f, 0});
    Collision seen;
    // Copies the Collision, because the checks run long after the callback has returned.
    Listen(&ball->gameObject())->onContact = [&](const Collision& c) { seen = c; };
    GameObject* floorObject = engine.Find("Floor");
    Collision floorSaw;
    Listen(floorObject)->onContact = [&](const Collision& c) { floorSaw = c; };
    RunSeconds(1);
    ASSERT_TRUE(seen.collider);
    EXPECT_EQ(seen.gameObject.get(), floorObject);
    // The floor has a collider but no Rigidbody, so this reference is empty while the collider and
    // object are set.
    EXPECT_FALSE(seen.rigidbody);
    ASSERT_FALSE(seen.contacts.empty());
    EXPECT_NEAR(seen.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(seen.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_LT(seen.relativeVelocity.y, -3.0f);  // the ball was falling onto it
    EXPECT_EQ(floorSaw.rigidbody.get(), ball);
    EXPECT_EQ(floorSaw.transform.get(), &ball->transform());
    // The normal points towards whichever side receives the call, so the floor sees it turned
    // round.
    EXPECT_NEAR(floorSaw.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorSaw.relativeVelocity, -seen.relativeVelocity);
}

TEST_F(PhysicsTest, ABodyCreatedTouchingAndAColliderSwitchedOnTouchingStartNewContacts) {
    Listen(Floor());
    // Gives the floor a step alone, so the ball appears in a world that is already running.
    RunSteps(1);
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});  // resting on the floor from the start
    RunSteps(2);
    EXPECT_EQ(Matching(log, "Floor hit Ball").size(), 1u);

    auto* col = ball->gameObject().GetComponent<Collider>();
    col->SetEnabled(false);
    // These steps without a collider end the first contact. The log is not cleared, so the 2 below
    // is the earlier entry plus one new one.
    RunSteps(3);
    col->SetEnabled(true);
    RunSteps(2);
    EXPECT_EQ(Matching(log, "Floor hit Ball").size(), 2u);
}

TEST_F(PhysicsTest, AContactTheGameIgnoredIsNotReportedAgain) {
    Floor();
    Rigidbody* ball = Ball("Ball", {0, 1, 0});
    int calls = 0;
    Listen(&ball->gameObject())->onContact = [&](const Collision&) { ++calls; };  // does nothing with it
    RunSeconds(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(PhysicsTest, ACallbackMayDisableAndDestroyBothSides) {
    // Two pieces of one tier meet: the first callback claims both, as the merge rule does; the second side
    // is still called (and ignores it), and nothing runs on freed objects.
    Rigidbody* a = Ball("A", {-1, 0, 0});
    Rigidbody* b = Ball("B", {1, 0, 0});
    for (Rigidbody* rb : {a, b}) {
        rb->SetUseGravity(false);
        EventLog* l = Listen(&rb->gameObject());
        l->onContact = [this, rb](const Collision& c) {
            // The first callback has switched off both colliders, so the second side stops here
            // and does not destroy the pair again.
            if (!c.collider || !c.collider->enabled()) return;  // already claimed
            c.collider->SetEnabled(false);
            rb->gameObject().GetComponent<Collider>()->SetEnabled(false);
            engine.Destroy(&c.collider->gameObject());
            engine.Destroy(&rb->gameObject());
        };
    }
    a->SetVelocity({2, 0, 0});
    b->SetVelocity({-2, 0, 0});
    // The balls start with a gap of 1 and close at 4 units per second, so they meet after about a
    // quarter of a second.
    RunSeconds(1);
    // EventLog writes its entry before it runs onContact, so the side that returns early is logged
    // too.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 7), "A hit B");
    EXPECT_EQ(log[1].substr(0, 7), "B hit A");
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 0u);
}

TEST_F(PhysicsTest, ContactsGoToTheBodysObjectForAChildCollider) {
    Floor();
    GameObject* piece = engine.CreateObject("Piece");
    piece->transform().SetPosition({0, 2, 0});
    GameObject* shell = engine.CreateObject("Shell", &piece->transform());
    // The collider sits on the child and the Rigidbody on the parent. Both objects listen, and
    // each entry starts with the name of the listener.
    shell->AddComponent<SphereCollider>();
    piece->AddComponent<Rigidbody>();
    Listen(piece);
    Listen(shell);
    RunSeconds(2);
    EXPECT_EQ(Matching(log, "Piece hit Floor").size(), 1u);
    EXPECT_EQ(Matching(log, "Shell hit Floor").size(), 1u);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorReport) {
    Listen(Floor());
    Rigidbody* ghost = Ball("Ghost", {0, 1, 0});
    ghost->gameObject().SetLayer(8);
    // Counts on the floor being on layer 0, as no layer is set for it. The setting is global and
    // outlives this test's engine, so the fixture resets it in TearDown.
    Physics::IgnoreLayerCollision(0, 8);
    RunSeconds(1);
    // Resting on the floor would leave the ball near 0.5; below -1 it has fallen right through.
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace fl::test
