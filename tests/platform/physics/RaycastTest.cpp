/*
 * Checks ray and sphere queries against two unit boxes on the z axis, whose facing sides lie at z
 * 4.5 and 9.5. The fixture builds the boxes and puts the far one on layer 8, so a test can tell by
 * name which box a query reached and single one out by mask. Most filter checks go through a
 * helper that turns a query into a name; the others read the hit record directly. The static
 * trigger setting is shared with other tests, so it is put back at teardown.
 */
#include "PhysicsFixture.h"

namespace fl::test {
namespace {

class RaycastTest : public PhysicsTest {
  protected:
    void SetUp() override {
        near = Box("Near", {0, 0, 5}, {1, 1, 1});
        far = Box("Far", {0, 0, 10}, {1, 1, 1});
        far->SetLayer(8);
    }
    void TearDown() override {
        Physics::queriesHitTriggers = true;
        PhysicsTest::TearDown();
    }
    // The name of the first object hit along +z from the origin, or "" for no hit.
    std::string Cast(float maxDistance = Physics::kInfinity, uint32_t mask = kDefaultRaycastLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, maxDistance, mask, q)) return "";
        // "?" keeps a hit without a collider apart from a miss, which gives "".
        return hit.collider ? hit.collider->name() : "?";
    }
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

TEST_F(RaycastTest, FirstHitWithPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    // The direction has length 2, yet the distance is in world units: the face is at 5 - 0.5 =
    // 4.5, where a multiple of the direction would give 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // With no rigidbody above it, a collider reports its own transform.
    EXPECT_EQ(hit.transform.get(), &near->transform());
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(RaycastTest, LengthMaskLayerTwoDisabledAndTriggers) {
    EXPECT_EQ(Cast(4.0f), "");                                    // too short
    EXPECT_EQ(Cast(Physics::kInfinity, Layers::Mask(8)), "Far");  // mask skips Near
    EXPECT_EQ(Cast(Physics::kInfinity, 0), "");
    near->SetLayer(kIgnoreRaycastLayer);
    EXPECT_EQ(Cast(), "Far");                                 // the default mask skips layer 2...
    EXPECT_EQ(Cast(Physics::kInfinity, kAllLayers), "Near");  // ...an explicit one need not
    // Back on a layer the default mask includes, so the next miss can come only from the disabled
    // collider.
    near->SetLayer(0);
    near->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Cast(), "Far");
    near->GetComponent<Collider>()->SetEnabled(true);

    near->GetComponent<Collider>()->SetIsTrigger(true);
    EXPECT_EQ(Cast(), "Near");
    // The helper's default, UseGlobal, follows this flag; an explicit Collide or Ignore overrides
    // it, which is why each is tried against the opposite setting.
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(Cast(), "Far");
    EXPECT_EQ(Cast(Physics::kInfinity, kDefaultRaycastLayers, QueryTriggerInteraction::Collide), "Near");
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(Cast(Physics::kInfinity, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore), "Far");
}

TEST_F(RaycastTest, ARayThatMeetsNothingAndADegenerateRay) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
    // A zero direction can't be normalised and must come back as a miss. So must a ray of length
    // zero, below.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
}

TEST_F(RaycastTest, AChildColliderNamesItsBodysTransformAndRaysSeeBodiesWhereTheyAreNow) {
    GameObject* piece = engine.CreateObject("Piece");
    piece->transform().SetPosition({3, 0, 0});
    GameObject* shell = engine.CreateObject("Shell", &piece->transform());
    shell->transform().SetLocalPosition({0, 0, 1});
    shell->AddComponent<SphereCollider>();
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});
    RunSeconds(0.5f);
    // Read after the run, so the downward ray aims at where the steps really left the shell. At x
    // 3 it is well clear of both boxes, which reach only to x 0.5.
    float z = shell->transform().position().z;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, z}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Shell");
    // The collider is the child's, but the transform and rigidbody are those of the parent that
    // carries the body.
    EXPECT_EQ(hit.transform.get(), &piece->transform());
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(RaycastTest, ASphereCastStopsWhereTheSphereFirstTouchesAndKeepsTheRaysFilters) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-2f) << "the centre stops a radius short of the face";
    // The point lies on the box's face, not at the sphere's centre, which has stopped at z 4.0.
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Off the boxes' side, where a ray passes by: the sphere meets the near box's edge at x 0.5, its centre
    // 0.3 across and so 0.4 in front of it (Bullet's sweep is exact on faces, within a few hundredths at edges).
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    // Touching the edge needs a gap in front of sqrt(0.5² - 0.3²) = 0.4, so the centre stops at
    // 4.5 - 0.4 = 4.1.
    EXPECT_NEAR(hit.distance, 4.1f, 0.03f);
    EXPECT_NEAR(hit.point.x, 0.5f, 0.03f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.03f);

    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.9f)) << "too short";
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, Physics::kInfinity, Layers::Mask(8)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    near->GetComponent<Collider>()->SetIsTrigger(true);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, Physics::kInfinity,
                                    kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    // The far box is still solid and on this line, so the miss comes from the zero radius; in the
    // next call it comes from the zero direction.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.0f, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit));
}

}  // namespace
}  // namespace fl::test
