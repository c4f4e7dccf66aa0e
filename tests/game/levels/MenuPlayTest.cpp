#include <gtest/gtest.h>

#include <optional>

#include "game/StoredKeys.h"
#include "game/economy/EconomyWorld.h"
#include "levels/LevelProgressManager.h"
#include "levels/MainMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace fl::test::econ {
namespace {

const char* const kInvalid =
    "Saved scene index {0} is invalid or Max Level reached/loop triggered. Loading index 2 (Level 1).";

// Swaps the three characters "{0}" for the number, so Invalid(12) starts with "Saved scene index
// 12 is invalid". The marker must stay in the text, as replace throws when find returns npos.
std::string Invalid(int n) {
    std::string s = kInvalid;
    return s.replace(s.find("{0}"), 3, std::to_string(n));
}

// The menu scene with its two buttons, and the progress manager in the splash before it when asked.
void Menu(EconomyWorld& w, bool withProgress) {
    // Scene 1 replaces scene 0 before Play is clicked, so this works only because the manager
    // outlives the scene it was made in.
    if (withProgress) {
        w.SetContent(0, [](Scene& s) { Node(s, "Progress").AddComponent<LevelProgressManager>(); });
        w.LoadNow(0);
    }
    w.SetContent(1, [](Scene& s) {
        RectTransform& canvas = CanvasNode(s);
        auto button = [&](const char* name, glm::vec2 at) {
            RectTransform& r = UiNode(s, name, &canvas, at, {400, 150});
            r.gameObject().AddComponent<Image>();
            return r.gameObject().AddComponent<Button>();
        };
        auto* menu = Node(s, "Menu").AddComponent<MainMenu>();
        menu->playButton.Reset(button("Play", {0, 0}));
        menu->exitButton.Reset(button("Exit", {0, -300}));
    });
    w.LoadNow(1);
    w.Frame();
}

void Play(EconomyWorld& w) {
    w.Click(static_cast<RectTransform&>(w.engine.Find("Canvas/Play")->transform()));
}

TEST(MainMenu, PlayOpensTheSavedLevelOrCorrectsABadOne) {
    struct Case {
        std::optional<int> stored;
        int loads;
        std::optional<int> storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, 2, std::nullopt},  // a fresh install saves nothing
        {7, 7, 7},
        {11, 11, 11},
        {12, 2, 2},
        {1, 2, 2},
        {0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        TempFolder dir;
        EconomyWorld w(dir.path());
        if (c.stored) w.prefs().SetInt(StoredKeys::LevelIndex, *c.stored);
        Menu(w, true);
        Play(w);
        EXPECT_EQ(w.activeScene(), c.loads);
        int n = c.stored.value_or(2);
        EXPECT_TRUE(w.log.Contains(LogLevel::Info,
                                   "MainMenu attempting to load saved level index: " + std::to_string(n)));
        EXPECT_EQ(w.log.Contains(LogLevel::Warning, Invalid(n)), c.loads != n);
        std::optional<int> after;
        if (w.prefs().HasKey(StoredKeys::LevelIndex)) after = w.prefs().GetInt(StoredKeys::LevelIndex);
        EXPECT_EQ(after, c.storedAfter);
    }
}

TEST(MainMenu, WithoutTheProgressManagerPlayStartsLevelOneAndSavesNothing) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    w.prefs().SetInt(StoredKeys::LevelIndex, 7);
    Menu(w, false);
    Play(w);
    EXPECT_EQ(w.activeScene(), 2);
    EXPECT_EQ(w.prefs().GetInt(StoredKeys::LevelIndex), 7);
}

TEST(MainMenu, AStoredLevelBeyondAShortSceneListIsCorrected) {
    TempFolder dir;
    EconomyWorld w(dir.path(), 6);  // levels 1 to 4 only
    w.prefs().SetInt(StoredKeys::LevelIndex, 6);
    Menu(w, true);
    Play(w);
    EXPECT_EQ(w.activeScene(), 2);
    EXPECT_EQ(w.prefs().GetInt(StoredKeys::LevelIndex), 2);
}

TEST(MainMenu, ASceneListWithoutLevelsStaysInTheMenu) {
    TempFolder dir;
    EconomyWorld w(dir.path(), 2);
    Menu(w, true);
    Play(w);
    EXPECT_EQ(w.activeScene(), 1);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error,
                               "No playable scenes found in Build Settings! Make sure Level 1 is index 2."));
    EXPECT_FALSE(w.prefs().HasKey(StoredKeys::LevelIndex));
}

TEST(MainMenu, ExitQuits) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Menu(w, false);
    EXPECT_FALSE(w.engine.quitRequested());
    w.Click(static_cast<RectTransform&>(w.engine.Find("Canvas/Exit")->transform()));
    EXPECT_TRUE(w.engine.quitRequested());
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Exit button clicked - quitting the game."));
}

}  // namespace
}  // namespace fl::test::econ
