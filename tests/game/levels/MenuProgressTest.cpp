// The main menu's progress controls on the shipped menu scene: Play names the level it opens, Start over
// asks first and then clears everything a player has won, and the level map shows and locks levels from
// the stored results.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "hud/LevelMap.h"
#include "levels/LevelManager.h"
#include "levels/LevelResults.h"
#include "platform/ads/AdLayout.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"

namespace fl::test {
namespace {

constexpr int kMenuScene = 1;
constexpr const char* kConfirm = "Canvas/StartOverConfirm";
constexpr const char* kMap = "Canvas/LevelMapPanel";

// Stored progress: Levels 1 to 3 won, Level 4 due.
void Progress() {
    Prefs::SetInt(StoredKeys::UserAge, 30);  // no age prompt
    Prefs::SetInt(StoredKeys::CoinsTotal, 45);
    Prefs::SetInt(StoredKeys::LevelIndex, 5);
    for (int level = 1; level <= 3; ++level)
        LevelResults::Record(
            {.level = level, .stars = level, .seconds = 100 + level, .movesLeft = std::nullopt}, true);
}

std::string TilePath(int level) {
    return std::string(kMap) + "/Box/Grid/Level" + std::to_string(level);
}
std::string MapTile(int level, const char* part) {
    return TilePath(level) + "/" + part;
}

TEST(MenuProgress, PlayNamesTheSavedLevel) {
    GameWorld world;
    Progress();
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    EXPECT_EQ(world.Text("Canvas/PlayButton/Text"), "Play - Level 4");
    Prefs::SetInt(StoredKeys::LevelIndex, 40);  // out of range: Play opens Level 1
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    EXPECT_EQ(world.Text("Canvas/PlayButton/Text"), "Play - Level 1");
}

TEST(MenuProgress, StartOverAsksFirstAndSitsWellAboveTheBanner) {
    GameWorld world;
    Progress();
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    // The button's lower edge is at least 200 reference units above a bottom banner's top edge.
    auto* button = world.Get<RectTransform>("Canvas/StartOverButton");
    ASSERT_TRUE(button);
    const float height = static_cast<float>(world.engine.screenHeight());
    const float perUnit = std::min(world.engine.screenWidth() / 1080.0f, height / 1920.0f);
    const float bannerTop = 50.0f * AdDensity({world.engine.screenWidth(), height});
    float bottom = height;
    for (const glm::vec3& corner : button->GetWorldCorners())
        bottom = std::min(bottom, corner.y);
    EXPECT_GE((bottom - bannerTop) / perUnit, 200.0f);

    // Cancel changes nothing.
    ASSERT_TRUE(world.Click("Canvas/StartOverButton"));
    ASSERT_TRUE(world.Shown(kConfirm));
    EXPECT_EQ(world.Text(std::string(kConfirm) + "/Box/Question"),
              "Start over? Your coins and progress will be lost.");
    EXPECT_EQ(Prefs::GetInt(StoredKeys::CoinsTotal, -1), 45);
    ASSERT_TRUE(world.Click(std::string(kConfirm) + "/Box/Cancel"));
    EXPECT_FALSE(world.Shown(kConfirm));
    EXPECT_EQ(Prefs::GetInt(StoredKeys::CoinsTotal, -1), 45);
    EXPECT_EQ(world.sceneIndex(), kMenuScene);

    // Start over clears the coins, the level, the stars, the bests and the furthest level, then opens
    // Level 1.
    ASSERT_TRUE(world.Click("Canvas/StartOverButton"));
    ASSERT_TRUE(world.Click(std::string(kConfirm) + "/Box/Confirm"));
    EXPECT_TRUE(world.Logged("Game progress (Coins and Level) has been reset."));
    for (const std::string& key :
         {std::string(StoredKeys::CoinsTotal), std::string(StoredKeys::LevelIndex), LevelResults::StarsKey(2),
          LevelResults::BestTimeKey(3), std::string(LevelResults::FurthestKey)})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    world.Seconds(1.0f);
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), 2);
}

TEST(MenuProgress, TheMapOpensLevelsUpToOnePastTheFurthestAndStartOverLocksThemAgain) {
    GameWorld world;
    Progress();
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    ASSERT_TRUE(world.Click("Canvas/LevelsButton"));
    ASSERT_TRUE(world.Shown(kMap));
    world.Seconds(0.4f);  // the pop-in
    EXPECT_EQ(world.Text(MapTile(2, "Title")), "2. Count Your Throws");
    EXPECT_EQ(world.Text(MapTile(3, "Best")), "Best: 103 s");
    EXPECT_EQ(world.Text(MapTile(4, "Best")), "Not won yet");
    EXPECT_EQ(world.Text(MapTile(5, "Best")), "Locked");
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(world.Get<Button>(TilePath(level))->interactable(), level <= 4) << "Level " << level;
    // A locked tile does nothing; an open one plays through Play's path: saved, then loaded.
    ASSERT_TRUE(world.Click(MapTile(6, "Title")));
    EXPECT_EQ(world.sceneIndex(), kMenuScene);
    ASSERT_TRUE(world.Click(MapTile(2, "Title")));
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), 3);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelIndex, -1), 3);
    EXPECT_TRUE(world.Logged("MainMenu attempting to load saved level index: 3"));

    // After Start over only Level 1 is open, with no stars.
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    ASSERT_TRUE(world.Click("Canvas/StartOverButton"));
    ASSERT_TRUE(world.Click(std::string(kConfirm) + "/Box/Confirm"));
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    ASSERT_TRUE(world.Click("Canvas/LevelsButton"));
    EXPECT_EQ(LevelMap::OpenUpTo(), 1);
    EXPECT_EQ(world.Text(MapTile(1, "Best")), "Not won yet");
    EXPECT_EQ(world.Text(MapTile(2, "Best")), "Locked");
}

// The menu's settings card, opened from the gear, lies wholly on screen between a bottom banner's top edge
// and the gear, at a small phone, a tall phone and a landscape window.
TEST(MenuProgress, TheSettingsCardFitsAboveTheBannerAtEverySize) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        GameWorld world;
        world.engine.SetScreenSize(screen.x, screen.y);
        Progress();
        ASSERT_TRUE(world.LoadScene(kMenuScene));
        ASSERT_TRUE(world.Click("Canvas/Settings/GearButton"));
        world.Seconds(0.5f);  // the pop-in
        auto* box = world.Get<RectTransform>("Canvas/Settings/Panel/Box");
        auto* gear = world.Get<RectTransform>("Canvas/Settings/GearButton");
        ASSERT_TRUE(box && gear);
        const glm::vec2 size(screen);
        const float bannerTop = 50.0f * AdDensity(size);
        std::array<glm::vec3, 4> c = box->GetWorldCorners();
        EXPECT_GE(c[0].y, bannerTop) << "the card's bottom edge under the banner";
        EXPECT_LE(c[2].y, gear->GetWorldCorners()[0].y + 1.0f) << "the card's top over the gear";
        EXPECT_GE(c[0].x, 0.0f);
        EXPECT_LE(c[2].x, size.x);
    }
}

// The menu's buttons read from the top: Play; Levels beside Endless; Daily; Exit last of the play buttons,
// with Start over under it. Each row lies wholly below the one before it, on screen and above a bottom
// banner, at a small phone, a tall phone and a landscape window.
TEST(MenuProgress, TheButtonsReadPlayLevelsAndEndlessDailyThenExit) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        GameWorld world;
        world.engine.SetScreenSize(screen.x, screen.y);
        Progress();
        ASSERT_TRUE(world.LoadScene(kMenuScene));
        // Screen rectangles, y up: corner 0 is the lower left, corner 2 the upper right.
        auto rectOf = [&](const std::string& name) -> std::array<glm::vec3, 4> {
            auto* rect = world.Get<RectTransform>("Canvas/" + name);
            EXPECT_TRUE(rect) << name;
            return rect ? rect->GetWorldCorners() : std::array<glm::vec3, 4>{};
        };
        const std::vector<std::vector<std::string>> rows = {{"PlayButton"},
                                                            {"LevelsButton", "EndlessButton"},
                                                            {"DailyButton"},
                                                            {"ExitButton"},
                                                            {"StartOverButton"}};
        float above = static_cast<float>(screen.y);  // the lower edge of the row above
        for (const std::vector<std::string>& row : rows) {
            float lowest = above;
            float right = 0.0f;  // the right edge of the button to the left in the row
            for (const std::string& name : row) {
                std::array<glm::vec3, 4> c = rectOf(name);
                EXPECT_LT(c[2].y, above) << name << " reaches into the row above it";
                EXPECT_GT(c[0].x, right) << name << " overlaps the button to its left";
                EXPECT_LE(c[2].x, static_cast<float>(screen.x)) << name;
                right = c[2].x;
                lowest = std::min(lowest, c[0].y);
            }
            above = lowest;
        }
        EXPECT_GE(above, 50.0f * AdDensity(glm::vec2(screen))) << "Start over under the banner's top edge";
    }
}

// Each title on one line inside its tile, with room for the window's bold face (up to a tenth wider than
// the layout's estimate).
TEST(MenuProgress, EveryLevelTitleFitsItsTile) {
    GameWorld world;
    Progress();
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    ASSERT_TRUE(world.Click("Canvas/LevelsButton"));
    world.Seconds(0.4f);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto* title = world.Get<Label>(MapTile(level, "Title"));
        auto* tile = world.Get<RectTransform>(TilePath(level));
        ASSERT_TRUE(title && tile);
        float width = EstimatedTextMetrics().Advance(title->plainText(), title->fontSize(), true) * 1.1f;
        EXPECT_LE(width, tile->rect().width() - 20.0f) << title->plainText();
        EXPECT_GE(title->fontSize(), 28.0f) << "still readable";
    }
}

TEST(MenuProgress, TheMapNamesAndMeasuresEachLevelAsItsSceneDoes) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kMenuScene));
    LevelMap* map = world.FindComponent<LevelMap>(true);
    ASSERT_TRUE(map);
    const std::vector<std::string> names = map->levelNames;
    const std::vector<int> movesLevels = map->movesLevels;
    ASSERT_EQ(names.size(), 10u);
    for (int level = 1; level <= 10; ++level) {
        ASSERT_TRUE(world.LoadScene(level + 1));
        LevelManager& rules = *LevelManager::Instance;
        EXPECT_EQ(rules.levelName, names[static_cast<size_t>(level - 1)]) << "Level " << level;
        bool byMoves = std::find(movesLevels.begin(), movesLevels.end(), level) != movesLevels.end();
        EXPECT_EQ(!rules.StarsByTime(), byMoves) << "Level " << level;
    }
}

}  // namespace
}  // namespace fl::test
