// The piece queue in a real scene: level start placement, promotion after a throw and its timing under a
// pause, swaps and their refusals, the missing display point and template list, and a waiting piece that
// disappears.
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "LaunchWorld.h"
#include "levels/LevelBallPrefabs.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Euler.h"
#include "platform/core/Time.h"

namespace fl::test {
namespace {

// Takes the piece queue through whole launches, with the spawner, slingshot and game manager
// working together in one small scene. Each test calls Load first, because the accessors for the
// spawner, slingshot and pieces read the world it builds. Throw then empties the slingshot, and
// UntilRefilled steps frames until the slingshot holds a body again and returns the game time that
// took. Pieces are compared by pointer, which tells a preview that moved up from a fresh copy of
// the same template. Two helpers describe the held and the preview state, and are checked again
// when a piece changes role.
constexpr float kStep = GameWorld::kStep;

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so this limit accepts
// a difference of about half a degree.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}
// The tolerance is a straight-line distance, not a limit per axis.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::length(a - b) <= tolerance;
}

// Held by the slingshot and able to play: collider and merge rule on, kinematic until thrown, gravity on.
void ExpectInteractive(GameObject& piece) {
    auto* rb = piece.GetComponent<Rigidbody>();
    // A failed ASSERT leaves only this helper; the calling test carries on. The piece must also
    // carry a Collider and a MergeOnContact, which are read below without a null check.
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(rb->useGravity());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_TRUE(piece.GetComponent<Collider>()->enabled());
    EXPECT_TRUE(piece.GetComponent<MergeOnContact>()->enabled());
}
// The body is kinematic in both states, so gravity, the collider and the merge rule are what tell
// a preview from a held piece.
void ExpectDisplayOnly(GameObject& piece) {
    auto* rb = piece.GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_FALSE(piece.GetComponent<Collider>()->enabled());
    EXPECT_FALSE(piece.GetComponent<MergeOnContact>()->enabled());
}

// The test framework builds a new fixture for each test, so no test sees another's data folder or
// world.
class BallSpawnerTest : public LaunchWorld {};

TEST_F(BallSpawnerTest, LevelStartPlacesTheCurrentPieceOnTheSlingshotAndAPreviewThatTakesPartInNothing) {
    Load();
    GameObject* cur = current();
    GameObject* nxt = next();
    ASSERT_TRUE(cur && nxt);
    EXPECT_EQ(cur->name(), "Red(Clone)");
    EXPECT_TRUE(Near(cur->transform().position(), kSpawn));
    // The scene data gives neither the spawn point nor the template a rotation, so this tilt comes
    // from the launching code; the preview's 30 degrees below match the display point's own.
    EXPECT_TRUE(SameRotation(cur->transform().rotation(), QuatFromEuler({-80, 0, 0})));
    ExpectInteractive(*cur);
    EXPECT_TRUE(sling().ball == &cur->transform());
    EXPECT_EQ(spawner().GetCurrentBallTransform(), &cur->transform());

    EXPECT_TRUE(Near(nxt->transform().position(), kDisplay));
    EXPECT_TRUE(SameRotation(nxt->transform().rotation(), QuatFromEuler({0, 30, 0})));
    ExpectDisplayOnly(*nxt);
    EXPECT_EQ(spawner().GetNextBallTransform(), &nxt->transform());

    // A piece of the preview's own tier dropped onto it falls through and nothing merges.
    GameObject* template_ = spawner().ballPrefabs[0].get();
    GameObject* dropped = Instantiate(*template_, kDisplay + glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
    // If the piece were destroyed by a merge, this reference would become empty, and the assertion
    // below would stop the test before the raw pointer is read.
    Ref<GameObject> droppedRef(dropped);
    world().Seconds(1.5f);
    ASSERT_TRUE(droppedRef);
    // The floor's top is at y = 0 and a Red has radius 0.4, so on the floor its centre is near
    // 0.4. Resting on top of the preview it would be near 1.8.
    EXPECT_LT(dropped->transform().position().y, 0.5f);
    EXPECT_FALSE(dropped->GetComponent<MergeOnContact>()->hasMerged);
    EXPECT_EQ(next(), nxt);
    EXPECT_TRUE(Near(nxt->transform().position(), kDisplay));
}

TEST_F(BallSpawnerTest, ThePreviewItselfMovesInOnePointTwoSecondsOfGameTimeAfterAThrow) {
    Load();
    GameObject* preview = next();
    Throw(kRest + glm::vec3(0, 0, -1.0f));
    EXPECT_FALSE(current());
    EXPECT_EQ(spawner().GetCurrentBallTransform(), nullptr);

    double waited = UntilRefilled();
    EXPECT_GE(waited, 1.2 - 1e-6);
    // The promotion has to come in the first frame at or after 1.2 s, so it may be late by one
    // step at most; 1e-6 absorbs rounding.
    EXPECT_LT(waited, 1.2 + kStep + 1e-6);
    ASSERT_EQ(current(), preview);
    EXPECT_TRUE(Near(preview->transform().position(), kSpawn));
    EXPECT_TRUE(SameRotation(preview->transform().rotation(), QuatFromEuler({-80, 0, 0})));
    ExpectInteractive(*preview);
    EXPECT_TRUE(sling().ball == &preview->transform());
    ASSERT_TRUE(next());
    EXPECT_NE(next(), preview);
    EXPECT_TRUE(Near(next()->transform().position(), kDisplay));
    ExpectDisplayOnly(*next());
}

TEST_F(BallSpawnerTest, APauseAfterAThrowPostponesThePromotionByItsLength) {
    Load();
    Throw(kRest + glm::vec3(0, 0, -1.0f));
    double thrownAt = now();
    world().Seconds(0.5f);
    GameManager::Instance->PauseGame();
    world().Seconds(3.0f);
    // By now 3.5 s of frames have run, well past 1.2 s, but only 0.5 s of them count as game time.
    EXPECT_FALSE(sling().ballRb);
    GameManager::Instance->ResumeGame();
    UntilRefilled();
    EXPECT_NEAR(now() - thrownAt, 1.2, kStep + 1e-6);  // game time stood still meanwhile
}

TEST_F(BallSpawnerTest, APromotionThatComesDueWhilePausedWithTimeRunningHappensOnResume) {
    Load();
    Throw(kRest + glm::vec3(0, 0, -1.0f));
    GameManager::SetPauseState(true);  // the flag alone, as the level rules' panel sets it
    world().Seconds(2.0f);
    EXPECT_FALSE(current());
    GameManager::SetPauseState(false);
    // One frame is enough because the wait already ran out during the pause; resuming must not
    // start it again.
    world().Frame();
    EXPECT_TRUE(current());
    EXPECT_TRUE(sling().ballRb);
}

TEST_F(BallSpawnerTest, SwapExchangesPiecesAndTemplatesAndTwoSwapsRestoreTheOrder) {
    LaunchScene scene;
    scene.prefabs = R"(["@templates/red", "@templates/blue"])";
    scene.seed = 3;
    Load(scene);
    GameObject* cur = current();
    GameObject* nxt = next();
    // With one template in both slots the name checks below would prove nothing. The draw depends
    // on the seed, so a change to the order of random draws may call for another one.
    ASSERT_NE(spawner().currentBallPrefab, spawner().nextBallPrefab) << "pick a seed that draws both";
    // The names are copied before the swap, since the two prefab fields trade values in it.
    std::string curName = spawner().currentBallPrefab->name();
    std::string nxtName = spawner().nextBallPrefab->name();

    spawner().SwapNextBall();
    EXPECT_EQ(current(), nxt);
    EXPECT_EQ(next(), cur);
    EXPECT_EQ(spawner().currentBallPrefab->name(), nxtName);
    EXPECT_TRUE(Near(nxt->transform().position(), kSpawn));
    EXPECT_TRUE(SameRotation(nxt->transform().rotation(), QuatFromEuler({-80, 0, 0})));
    EXPECT_TRUE(Near(cur->transform().position(), kDisplay));
    EXPECT_TRUE(SameRotation(cur->transform().rotation(), QuatFromEuler({0, 30, 0})));
    ExpectInteractive(*nxt);
    ExpectDisplayOnly(*cur);
    EXPECT_TRUE(sling().ball == &nxt->transform());
    EXPECT_TRUE(
        world().log.Contains(LogLevel::Info, "Balls swapped. Current: " + nxtName + ", Next: " + curName));

    // The swapped-in piece plays: it can be thrown.
    world().Frame();
    Throw(kRest + glm::vec3(0, 0, -1.0f));
    EXPECT_GT(nxt->GetComponent<Rigidbody>()->velocity().z, 1.0f);
    UntilRefilled();
    // The piece swapped out to the display point comes back as the next one up, so the swap
    // changed the real queue order and not just the positions.
    ASSERT_EQ(current(), cur);

    spawner().SwapNextBall();
    spawner().SwapNextBall();
    EXPECT_EQ(current(), cur);
    EXPECT_TRUE(Near(cur->transform().position(), kSpawn));
    ExpectInteractive(*cur);
}

TEST_F(BallSpawnerTest, SwapIsRefusedWhilePausedDuringGameOverAndWithoutAPiece) {
    Load();
    GameObject* cur = current();
    const std::string warning = "Cannot swap: Missing current or next ball instance.";

    GameManager::Instance->PauseGame();
    spawner().SwapNextBall();
    GameManager::Instance->ResumeGame();
    GameManager::IsGameOver = true;
    spawner().SwapNextBall();
    GameManager::IsGameOver = false;
    EXPECT_EQ(current(), cur);
    EXPECT_EQ(world().LogCount("Balls swapped."), 0u);
    // Refusals for a pause or game over are silent; the warning is kept for a missing piece.
    EXPECT_EQ(world().LogCount(warning), 0u);

    Throw(kRest + glm::vec3(0, 0, -1.0f));
    GameObject* preview = next();
    spawner().SwapNextBall();
    EXPECT_TRUE(world().log.Contains(LogLevel::Warning, warning));
    // The preview must not jump into the empty slot through a swap, which would skip the 1.2 s
    // wait.
    EXPECT_FALSE(current());
    EXPECT_EQ(next(), preview);
    EXPECT_TRUE(Near(preview->transform().position(), kDisplay));
}

TEST_F(BallSpawnerTest, WithoutADisplayPointEachPromotionPlacesAFreshPiece) {
    LaunchScene scene;
    scene.displayPoint = false;
    Load(scene);
    const std::string error = "Next Ball Display Point is not assigned in BallSpawner!";
    EXPECT_EQ(world().LogCount(error), 1u);
    EXPECT_FALSE(next());
    GameObject* first = current();
    ASSERT_TRUE(first);

    Throw(kRest + glm::vec3(0, 0, -1.0f));
    UntilRefilled();
    ASSERT_TRUE(current());
    EXPECT_NE(current(), first);
    EXPECT_TRUE(Near(current()->transform().position(), kSpawn));
    ExpectInteractive(*current());
    // One error comes from the level start and one from the promotion.
    EXPECT_EQ(world().LogCount(error), 2u);
}

TEST_F(BallSpawnerTest, AnEmptyTemplateListCreatesNothingAndTheSlingshotStaysEmpty) {
    LaunchScene scene;
    scene.prefabs = "[]";
    // The text starts with a comma because it is appended to the scene's list of root objects.
    scene.more = R"(, {"name": "Prefabs", "components": [{"type": "LevelBallPrefabs",
                      "levelPrefabs": ["@templates/red"]}]})";
    Load(scene);
    EXPECT_EQ(world().LogCount("No ball prefabs assigned to BallSpawner!"), 2u);
    EXPECT_FALSE(current());
    EXPECT_FALSE(next());
    EXPECT_FALSE(sling().ballRb);

    // An empty replacement leaves the list as it is; a real one serves the later draws.
    spawner().SetAvailableBallPrefabs({});
    EXPECT_TRUE(spawner().ballPrefabs.empty());
    spawner().SetAvailableBallPrefabs(world().FindComponent<LevelBallPrefabs>()->levelPrefabs);
    ASSERT_EQ(spawner().ballPrefabs.size(), 1u);
    // There is no preview to move up, so this single call has to fill both slots.
    spawner().PromoteNextBall();
    EXPECT_TRUE(current());
    EXPECT_TRUE(next());
}

TEST_F(BallSpawnerTest, AWaitingPieceMergedByAFlyingPieceOfItsTierIsReplaced) {
    Load();
    GameObject* cur = current();
    GameObject* preview = next();
    Ref<GameObject> curRef(cur);
    // A piece of the same tier falls onto the waiting one.
    Instantiate(*spawner().ballPrefabs[0], kSpawn + glm::vec3(0, 1.5f, 0), glm::quat(1, 0, 0, 0));
    // Either sign of the merge counts: the piece is marked as merged, or it is already destroyed
    // and the reference is empty.
    ASSERT_TRUE(
        world().RunUntil([&] { return !curRef || curRef->GetComponent<MergeOnContact>()->hasMerged; }, 2));
    world().Frame();
    EXPECT_FALSE(sling().ballRb) << "the slingshot lets go of a claimed piece";
    EXPECT_FALSE(current());

    UntilRefilled();
    // The preview moves up as after a throw; the merge result does not take the slot.
    EXPECT_EQ(current(), preview);
    EXPECT_TRUE(Near(preview->transform().position(), kSpawn));
    EXPECT_TRUE(next());
}

TEST_F(BallSpawnerTest, AWaitingPieceThatIsRemovedIsReplacedOnePointTwoSecondsLater) {
    Load();
    GameObject* preview = next();
    Destroy(current());
    world().Frame();
    // The clock starts after the frame in which the spawner can notice the loss, so the wait is
    // measured from there.
    double from = now();
    UntilRefilled();
    EXPECT_NEAR(now() - from, 1.2, kStep + 1e-6);
    EXPECT_EQ(current(), preview);
}

}  // namespace
}  // namespace fl::test
