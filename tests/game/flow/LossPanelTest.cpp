// The game-over panel of the shipped levels: why the level was lost, Retry and Menu, and the rewarded
// Continue after a loss on time or moves (once per attempt, paused behind "Tap to continue" after the ad).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "flow/GameManager.h"
#include "game/economy/PowerUpWorld.h"
#include "hud/LossPanel.h"
#include "levels/MoveManager.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace fl::test::powerups {
namespace {

constexpr const char* kPanel = "Canvas/GameOverPanel";
constexpr const char* kBox = "Canvas/GameOverPanel/Box/";
constexpr const char* kPrompt = "Canvas/ContinuePrompt";

class LossPanelTest : public PowerUpTest {
  protected:
    GameWorld& world = level.world;
    GameManager& game() { return *GameManager::Instance; }
    LossPanel& panel() { return *world.Get<LossPanel>(kPanel); }
    void LoseOnTime(float limit) {
        game().SetTimeLimit(limit);
        ASSERT_TRUE(world.RunUntil([&] { return world.Shown(kPanel); }, limit + 1.0f));
    }
    void LoseOnMoves() {
        while (MoveManager::Instance->currentMoves > 0)
            MoveManager::Instance->DeductMove();
        ASSERT_TRUE(world.Shown(kPanel));
    }
    // The shown parts of the box, top to bottom, follow each other with no gap wider than `widest` reference
    // pixels (a Continue that is not offered leaves none), and the box ends as far below Menu as it starts
    // above the title.
    void ExpectNoGaps(float widest = 60.0f) {
        world.Seconds(0.6f);  // the pop-in is over
        auto corners = [&](const std::string& name) {
            return static_cast<RectTransform&>(world.Find(kBox + name)->transform()).GetWorldCorners();
        };
        const float pixel = (corners("Retry")[1].y - corners("Retry")[0].y) / 140.0f;
        std::vector<std::array<glm::vec3, 4>> shown;
        for (const char* name : {"Title", "Reason", "Continue", "Retry", "Menu"})
            if (world.Shown(kBox + std::string(name))) shown.push_back(corners(name));
        for (size_t i = 1; i < shown.size(); ++i) {
            float gap = (shown[i - 1][0].y - shown[i][1].y) / pixel;
            EXPECT_GE(gap, 0.0f) << "part " << i << " overlaps the one above";
            EXPECT_LE(gap, widest) << "gap above part " << i;
        }
        std::array<glm::vec3, 4> box =
            static_cast<RectTransform&>(world.Find("Canvas/GameOverPanel/Box")->transform())
                .GetWorldCorners();
        EXPECT_NEAR((shown.back()[0].y - box[0].y) / pixel, (box[1].y - shown.front()[1].y) / pixel, 40.0f);
    }
    void ContinueThroughTheAd() {
        ASSERT_TRUE(world.Click(std::string(kBox) + "Continue"));
        ASSERT_TRUE(world.RunUntil([&] { return world.Shown(kPrompt); }, 30.0f));
    }
};

TEST_F(LossPanelTest, ATimedLossContinuesOnceWithAMinuteMoreAfterATap) {
    level.Open(0, Ads::Grants);
    LoseOnTime(2.0f);
    EXPECT_EQ(world.Text(std::string(kBox) + "Reason"), "Out of time");
    EXPECT_TRUE(world.Shown(std::string(kBox) + "Continue"));
    EXPECT_TRUE(world.Shown(std::string(kBox) + "Retry"));
    EXPECT_TRUE(world.Shown(std::string(kBox) + "Menu"));
    ExpectNoGaps(100.0f);  // under Continue, the room for the no-ad message

    ContinueThroughTheAd();
    // Out of game over, paused behind the prompt: nothing runs, and the back key does not get past it.
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(world.Shown(kPanel));
    EXPECT_TRUE(world.Shown("Canvas/HUD/TopBar/TimerText"));
    EXPECT_FLOAT_EQ(game().maxGameTime, 62.0f);
    const float elapsed = game().elapsedTime;
    world.Seconds(3.0f);
    world.Back();
    EXPECT_TRUE(world.Shown(kPrompt));
    EXPECT_FALSE(world.Shown("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(game().elapsedTime, elapsed);

    // The tap plays on as in Running.
    ASSERT_TRUE(world.Click(kPrompt));
    EXPECT_FALSE(world.Shown(kPrompt));
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(world.Shown("Canvas/Blur"));
    world.Seconds(2.0f);
    EXPECT_GT(game().elapsedTime, elapsed + 1.5f);

    // A second grant of the same ad changes nothing; the next loss offers no Continue.
    panel().Grant();
    EXPECT_FLOAT_EQ(game().maxGameTime, 62.0f);
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown(kPanel); }, 65.0f));
    EXPECT_EQ(world.Text(std::string(kBox) + "Reason"), "Out of time");
    EXPECT_FALSE(world.Shown(std::string(kBox) + "Continue"));
    ExpectNoGaps();
}

TEST_F(LossPanelTest, AMovesLossContinuesWithFiveMovesShownArriving) {
    constexpr const char* kArriving = "Canvas/HUD/TopBar/MovesText/Extra";
    level.Open(0, Ads::Grants, 3);
    EXPECT_FALSE(world.Shown(kArriving)) << "the level's own moves are not given back";
    LoseOnMoves();
    EXPECT_EQ(world.Text(std::string(kBox) + "Reason"), "Out of moves");
    ContinueThroughTheAd();
    EXPECT_EQ(MoveManager::Instance->currentMoves, 5);
    EXPECT_EQ(world.Text("Canvas/HUD/TopBar/MovesText"), "Moves: 5");
    world.Frame();
    ASSERT_TRUE(world.Shown(kArriving)) << "the five moves fly into the label";
    EXPECT_EQ(world.Text(kArriving), "+5 moves");
    world.Seconds(1.5f);  // real time: the game waits behind its prompt
    EXPECT_FALSE(world.Shown(kArriving)) << "they land and go";
    ASSERT_TRUE(world.Click(kPrompt));
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(LossPanel, WithoutAnAdContinueShowsTheNoAdMessageAndChangesNothing) {
    for (Ads ads : {Ads::Refuses, Ads::None}) {
        PowerUpLevel fresh;
        fresh.Open(0, ads, 3);
        GameWorld& w = fresh.world;
        while (MoveManager::Instance->currentMoves > 0)
            MoveManager::Instance->DeductMove();
        ASSERT_TRUE(w.Click(std::string(kBox) + "Continue"));
        EXPECT_EQ(w.Text(std::string(kBox) + "Message"), LossPanel::NoAdMessage);
        EXPECT_TRUE(w.Shown(kPanel));
        EXPECT_TRUE(GameManager::IsGameOver);
        EXPECT_EQ(MoveManager::Instance->currentMoves, 0);
        EXPECT_TRUE(w.Shown(std::string(kBox) + "Continue")) << "still on offer";
    }
}

TEST_F(LossPanelTest, AFullDangerZoneOffersNoContinueAndMenuLeaves) {
    level.Open(0, Ads::Grants);
    game().StartGameOverCountdown();
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown(kPanel); }, 7.0f));
    EXPECT_EQ(world.Text(std::string(kBox) + "Reason"), "The danger zone filled up");
    EXPECT_FALSE(world.Shown(std::string(kBox) + "Continue"));
    ExpectNoGaps();
    ASSERT_TRUE(world.Click(std::string(kBox) + "Menu"));
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), 1);
}

}  // namespace
}  // namespace fl::test::powerups
