// The first-run guides on the shipped levels: the throw hand on Level 1 until the first throw ever, and the
// red line's explanation at the first countdown ever.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameManager.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "hud/ThrowGuide.h"
#include "launch/BallSpawner.h"
#include "platform/core/Transform.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

constexpr const char* kHand = "Canvas/ThrowGuide/Hand";
constexpr const char* kDangerLine = "Canvas/DangerHint/Line";

void OpenLevel(GameWorld& world, int scene) {
    ASSERT_TRUE(world.LoadScene(scene));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
}

// A press on the piece in the slingshot (where the hand is drawn), a pull back and a release.
void Throw(GameWorld& world) {
    Transform* piece = world.FindComponent<BallSpawner>()->GetCurrentBallTransform();
    ASSERT_TRUE(piece);
    glm::vec3 at = piece->position();
    ASSERT_TRUE(world.PressWorld(at));
    ASSERT_TRUE(world.MoveToWorld(at - glm::vec3(0, 0, 0.6f)));
    ASSERT_TRUE(world.MoveToWorld(at - glm::vec3(0, 0, 1.2f)));
    world.Release();
}

TEST(ThrowGuide, TheHandLoopsOverThePieceUntilTheFirstThrowAndNeverShowsAgain) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(2));
    EXPECT_FALSE(world.Shown(kHand)) << "not behind the objective panel";
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    world.Seconds(1.5f);
    ASSERT_TRUE(world.Shown(kHand));
    EXPECT_TRUE(world.Shown("Canvas/ThrowGuide/Hint"));
    // Over one loop it presses, pulls back well away from the piece, and lets go.
    glm::vec2 start = world.Get<RectTransform>(kHand)->anchoredPosition();
    float farthest = 0.0f;
    for (int i = 0; i < 26; ++i) {
        world.Seconds(0.1f);
        farthest =
            std::max(farthest, glm::length(world.Get<RectTransform>(kHand)->anchoredPosition() - start));
    }
    EXPECT_GT(farthest, 100.0f);

    // The press goes through the hand to the piece: the throw happens and the guide is done for good.
    EXPECT_EQ(Prefs::GetInt(ThrowGuide::DoneKey, 0), 0);
    Throw(world);
    EXPECT_FALSE(world.FindComponent<BallSpawner>()->currentBallInstance) << "thrown";
    EXPECT_EQ(Prefs::GetInt(ThrowGuide::DoneKey, 0), 1);
    world.Seconds(3.0f);
    EXPECT_FALSE(world.Shown(kHand));

    OpenLevel(world, 2);
    world.Seconds(3.0f);
    EXPECT_FALSE(world.Shown(kHand));
}

TEST(ThrowGuide, OnlyLevel1ShowsIt) {
    GameWorld world;
    OpenLevel(world, 3);
    world.Seconds(1.5f);
    EXPECT_FALSE(world.Shown(kHand));
}

TEST(DangerHint, TheFirstCountdownEverExplainsTheRedLineAndNoLaterOne) {
    GameWorld world;
    OpenLevel(world, 2);
    GameManager& game = *GameManager::Instance;
    game.StartGameOverCountdown();
    world.Frame();
    EXPECT_TRUE(world.Shown(kDangerLine));
    EXPECT_EQ(Prefs::GetInt(StoredKeys::DangerHintDone, 0), 1);
    world.Seconds(1.0f);
    game.CancelGameOverCountdown();
    world.Frame();
    EXPECT_FALSE(world.Shown(kDangerLine));
    game.StartGameOverCountdown();
    world.Seconds(1.0f);
    EXPECT_FALSE(world.Shown(kDangerLine));
}

}  // namespace
}  // namespace fl::test
