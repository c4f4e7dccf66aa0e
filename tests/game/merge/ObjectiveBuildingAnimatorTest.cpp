// The objective piece's pulse, and its fade-out when a newer one replaces it or a merge uses it up.
#include <algorithm>

#include <glm/geometric.hpp>

#include "MergeTestWorld.h"
#include "merge/ObjectiveBuildingAnimator.h"
#include "platform/render/MeshRenderer.h"

namespace fl::test {
namespace {

constexpr const char* kDelayed = "Objective Building: Starting cleanup delay for previous objective.";
constexpr const char* kImmediate = "Objective Building: Starting immediate destruction of component piece.";

class ObjectiveBuildingAnimatorTest : public MergeWorld {
  protected:
    Ref<ObjectiveBuildingAnimator> Relic(const glm::vec3& at) {
        Ref<MergeOnContact> piece = Piece("relic", at);
        return piece ? piece->GetComponent<ObjectiveBuildingAnimator>() : nullptr;
    }
    static float Scale(const Ref<ObjectiveBuildingAnimator>& a) { return a->transform().localScale().x; }
};

TEST_F(ObjectiveBuildingAnimatorTest, PulsesBetweenItsScaleAndTheFactorWithoutEnd) {
    Ref<ObjectiveBuildingAnimator> relic = Relic({0, 3, 0});
    ASSERT_TRUE(relic);
    EXPECT_EQ(ObjectiveBuildingAnimator::ActiveInstance, relic);
    EXPECT_EQ(relic->originalScale, glm::vec3(1.0f));
    world.Frame();  // its first frame: the pulse starts
    struct Sample {
        float at;
        float scale;
    };
    float elapsed = 0;
    for (Sample s : {Sample{0.5f, 1.05f}, Sample{1.0f, 1.1f}, Sample{2.0f, 1.0f}, Sample{5.0f, 1.1f},
                     Sample{6.0f, 1.0f}}) {
        world.Seconds(s.at - elapsed);
        elapsed = s.at;
        EXPECT_NEAR(Scale(relic), s.scale, 0.005f) << "at " << s.at << " s";
    }
}

TEST_F(ObjectiveBuildingAnimatorTest, APulseStartedMidGrowInComesBackToItsScaleAndPulsesFromThere) {
    // A win piece starts its pulse while its show still grows it in from zero.
    Ref<ObjectiveBuildingAnimator> relic = Relic({0, 3, 0});
    ASSERT_TRUE(relic);
    relic->transform().SetLocalScale(glm::vec3(0.3f));
    world.Frame();  // the first pulse starts at 0.3
    world.Seconds(2.0f);
    EXPECT_NEAR(Scale(relic), 1.0f, 0.005f);
    // Every later pulse runs between the piece's own scale and the factor, never back down to 0.3.
    float lowest = 10.0f;
    for (int i = 0; i < 240; ++i) {
        world.Frame();
        lowest = std::min(lowest, Scale(relic));
    }
    EXPECT_GT(lowest, 0.995f);
    EXPECT_TRUE(relic->GetComponent<ObjectiveBuildingAnimator>()->animationSequence.IsActive());
}

TEST_F(ObjectiveBuildingAnimatorTest, AReplacedPieceStaysItsVisibilityTimeThenFadesOutAndGoes) {
    Ref<ObjectiveBuildingAnimator> first = Relic({-3, 3, 0});
    world.Seconds(0.5f);
    ASSERT_FALSE(world.Logged(kDelayed));
    Ref<ObjectiveBuildingAnimator> second = Relic({3, 3, 0});
    double replaced = Now();
    EXPECT_EQ(world.LogCount(kDelayed), 1u);
    EXPECT_TRUE(first->isAwaitingDestruction);
    EXPECT_EQ(ObjectiveBuildingAnimator::ActiveInstance, second);

    // The pulse stops where it stands.
    float stoppedAt = Scale(first);
    world.Seconds(2.9f);
    EXPECT_EQ(Scale(first), stoppedAt);
    std::vector<MeshRenderer*> renderers = first->gameObject().GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    for (MeshRenderer* r : renderers)
        EXPECT_FALSE(r->hasOwnMaterial());

    world.Seconds(0.35f);  // 0.25 s into the fade
    for (MeshRenderer* r : renderers) {
        SCOPED_TRACE(r->gameObject().name());
        ASSERT_TRUE(r->hasOwnMaterial());
        EXPECT_EQ(r->material().renderQueue(), kRenderQueueTransparent);
        EXPECT_GT(r->material().alpha(), 0.2f);
        EXPECT_LT(r->material().alpha(), 0.8f);
    }
    // The template's shared material keeps its look for everyone else.
    for (MeshRenderer* r : second->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        EXPECT_FALSE(r->hasOwnMaterial());
        EXPECT_EQ(r->sharedMaterial()->alpha(), 1.0f);
        EXPECT_EQ(r->sharedMaterial()->renderQueue(), kRenderQueueGeometry);
    }

    ASSERT_TRUE(world.RunUntil([&] { return !first; }, 1.0f));
    EXPECT_NEAR(Now() - replaced, 3.5, 2.5 * kFrame);
    EXPECT_EQ(ObjectiveBuildingAnimator::ActiveInstance, second);
}

TEST_F(ObjectiveBuildingAnimatorTest, ThreeInQuickSuccessionLeaveOnlyTheThird) {
    Ref<ObjectiveBuildingAnimator> first = Relic({-4, 3, 0});
    world.Seconds(0.5f);
    Ref<ObjectiveBuildingAnimator> second = Relic({0, 3, 0});
    double secondAt = Now();
    world.Seconds(0.5f);
    Ref<ObjectiveBuildingAnimator> third = Relic({4, 3, 0});
    double thirdAt = Now();
    EXPECT_EQ(world.LogCount(kDelayed), 2u);
    ASSERT_TRUE(world.RunUntil([&] { return !first; }, 4.0f));
    EXPECT_NEAR(Now() - secondAt, 3.5, 2.5 * kFrame);
    ASSERT_TRUE(world.RunUntil([&] { return !second; }, 1.0f));
    EXPECT_NEAR(Now() - thirdAt, 3.5, 2.5 * kFrame);
    EXPECT_TRUE(third);
    EXPECT_EQ(ObjectiveBuildingAnimator::ActiveInstance, third);
}

// Two relics merge: the older one, already waiting, keeps its full wait; the active one, used up, fades at
// once and leaves no active instance behind, so the next relic replaces nobody.
TEST_F(ObjectiveBuildingAnimatorTest, AMergeHurriesNoWaitingPieceAndClearsTheActiveOneItUsesUp) {
    Ref<ObjectiveBuildingAnimator> older = Relic({-0.45f, 3, 0});
    Ref<ObjectiveBuildingAnimator> newer = Relic({0.45f, 3, 0});
    double replaced = Now();
    double merged = UntilClaimed(older->GetComponent<MergeOnContact>());
    ASSERT_TRUE(world.RunUntil([&] { return !newer; }, 2.0f));
    EXPECT_NEAR(Now() - merged, 0.22 + 0.5, 2.5 * kFrame);  // hand-over, then the fade
    EXPECT_EQ(world.LogCount(kImmediate), 1u);
    EXPECT_FALSE(ObjectiveBuildingAnimator::ActiveInstance);
    ASSERT_TRUE(older);

    Relic({5, 3, 0});
    EXPECT_EQ(world.LogCount(kDelayed), 1u);
    ASSERT_TRUE(world.RunUntil([&] { return !older; }, 4.0f));
    EXPECT_NEAR(Now() - replaced, 3.5, 2.5 * kFrame);
}

TEST_F(ObjectiveBuildingAnimatorTest, AnActiveInstanceGoneByOtherMeansCountsAsAbsent) {
    Ref<ObjectiveBuildingAnimator> first = Relic({-3, 3, 0});
    Destroy(&first->gameObject());
    world.Frame();
    ASSERT_FALSE(ObjectiveBuildingAnimator::ActiveInstance);
    Ref<ObjectiveBuildingAnimator> second = Relic({3, 3, 0});
    EXPECT_EQ(ObjectiveBuildingAnimator::ActiveInstance, second);
    EXPECT_FALSE(world.Logged(kDelayed));
}

}  // namespace
}  // namespace fl::test
