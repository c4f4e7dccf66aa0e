// The Endless board as shipped, headless with real physics: merges score by the table in its data, the
// board has no clock and no move budget so only the danger zone ends it, the best is stored at once and
// never lowered, and the end panel says "New best!" only for a game that beat it. No coins are earned.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "levels/EndlessScore.h"
#include "merge/MergeOnContact.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"

namespace fl::test {
namespace {

constexpr int kEndless = 12;
constexpr const char* kScore = "EndlessHud/ScoreText";
constexpr const char* kReason = "Canvas/GameOverPanel/Box/Reason";

// Opens Endless and closes its objective panel.
void Open(GameWorld& world) {
    ASSERT_TRUE(world.LoadScene(kEndless));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
}

// Two pieces of template `tier` dropped one onto the other on the open middle of the board, so they touch
// and merge.
void MergePair(GameWorld& world, const std::string& tier, float x) {
    world.Spawn("pieces/" + tier, {x, 1.0f, 3.0f});
    world.Spawn("pieces/" + tier, {x, 3.5f, 3.0f});
    world.Seconds(2.5f);
}

// A piece laid slowly into the danger zone: the countdown starts, and 5.5 s later the panel shows.
void FillDangerZone(GameWorld& world) {
    world.Spawn("pieces/stone", {3.0f, 0.6f, -5.0f});
    world.Seconds(7.0f);
}

TEST(Endless, MergesScoreByTheTableAndOnlyTheDangerZoneEndsIt) {
    GameWorld world;
    Open(world);
    EndlessScore* score = world.FindComponent<EndlessScore>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(world.Text(kScore), "Score: 0   Best: 0");
    // The level's own table: a Hut 1, a House 3, a Castle 15.
    MergePair(world, "stone", -2.0f);
    EXPECT_EQ(score->score(), 1);
    MergePair(world, "hut", 2.0f);
    EXPECT_EQ(score->score(), 4);
    MergePair(world, "keep", -2.0f);
    MergePair(world, "keep", 2.0f);
    EXPECT_EQ(score->score(), 34);
    EXPECT_EQ(world.Text(kScore), "Score: 34   Best: 34");
    EXPECT_EQ(Prefs::GetInt(StoredKeys::EndlessBest, -1), 34);  // stored as soon as it is passed
    // The Castles stay in play, side by side, taking room on the board: none fades out or merges.
    world.Seconds(10.0f);
    std::vector<MergeOnContact*> castles;
    for (MergeOnContact* piece : world.FindComponents<MergeOnContact>())
        if (piece->gameObject().name().starts_with("Castle")) castles.push_back(piece);
    ASSERT_EQ(castles.size(), 2u);
    for (MergeOnContact* castle : castles) {
        EXPECT_TRUE(castle->GetComponent<Collider>()->enabled());
        EXPECT_FALSE(castle->GetComponent<Rigidbody>()->isKinematic());
    }

    // A Castle wins nothing: no coins, no win panel; no clock and no move budget end the game.
    world.Seconds(400.0f);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::CoinsTotal, 0), 0);
    EXPECT_FALSE(world.Shown("Canvas/WinPanel"));
    EXPECT_FALSE(world.Shown("Canvas/GameOverPanel"));
    EXPECT_FALSE(world.Shown("Canvas/HUD/PowerUps/Skip"));  // Skip would leave for the levels
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::EndlessPlays));

    FillDangerZone(world);
    ASSERT_TRUE(world.Shown("Canvas/GameOverPanel"));
    EXPECT_EQ(world.Text(kReason), "Score: 34   Best: 34   New best!");
    EXPECT_TRUE(world.Shown("Canvas/GameOverPanel/Box/Retry"));
    EXPECT_TRUE(world.Shown("Canvas/GameOverPanel/Box/Menu"));
    EXPECT_EQ(Prefs::GetInt(StoredKeys::EndlessPlays, 0), 1);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelIndex, 2), 2);  // the levels' progress is left alone
}

TEST(Endless, TheBestIsNeverLoweredAndNewBestOnlyWhenBeaten) {
    TempFolder saves("fl-endless");
    struct Game {
        std::vector<std::string> merges;  // templates merged in pairs
        int best;                         // stored after it
        bool newBest;
    };
    // A first game sets the best; a lower one keeps it; an equal one is no new best; a higher one raises it.
    const std::vector<Game> games = {
        {{"hut"}, 3, true}, {{"stone"}, 3, false}, {{"hut"}, 3, false}, {{"hut", "stone"}, 4, true}};
    int played = 0;
    for (const Game& g : games) {
        SCOPED_TRACE("game " + std::to_string(played + 1));
        GameWorldSettings settings;
        settings.saveDir = saves.path();
        GameWorld world(settings);
        Open(world);
        float x = -2.0f;
        for (const std::string& tier : g.merges) {
            MergePair(world, tier, x);
            x += 4.0f;
        }
        FillDangerZone(world);
        ASSERT_TRUE(world.Shown("Canvas/GameOverPanel"));
        EXPECT_EQ(Prefs::GetInt(StoredKeys::EndlessBest, -1), g.best);
        EXPECT_EQ(Prefs::GetInt(StoredKeys::EndlessPlays, -1), ++played);
        EXPECT_EQ(world.Text(kReason).find("New best!") != std::string::npos, g.newBest)
            << world.Text(kReason);

        // Retry plays again on the same board, with the best shown from the start.
        ASSERT_TRUE(world.Click("Canvas/GameOverPanel/Box/Retry"));
        world.Seconds(1.0f);
        world.FinishSceneLoad();
        EXPECT_EQ(world.sceneIndex(), kEndless);
        EXPECT_EQ(world.Text(kScore), "Score: 0   Best: " + std::to_string(g.best));
    }
}

TEST(Endless, PowerUpsWorkAsOnTheLevels) {
    GameWorld world;
    Open(world);
    BallSpawner* spawner = world.FindComponent<BallSpawner>();
    ASSERT_TRUE(spawner && spawner->currentBallInstance && spawner->nextBallInstance);
    std::string current = spawner->currentBallInstance->name(), next = spawner->nextBallInstance->name();
    ASSERT_TRUE(world.Click("Canvas/HUD/PowerUps/Swap"));
    world.Seconds(1.0f);
    ASSERT_TRUE(spawner->currentBallInstance && spawner->nextBallInstance);
    EXPECT_EQ(spawner->currentBallInstance->name(), next);
    EXPECT_EQ(spawner->nextBallInstance->name(), current);
    for (const char* power : {"Smash", "FreeDrop", "Swap"}) {
        Button* button = world.Get<Button>(std::string("Canvas/HUD/PowerUps/") + power);
        ASSERT_NE(button, nullptr) << power;
        EXPECT_TRUE(button->interactable()) << power;
    }
}

}  // namespace
}  // namespace fl::test
