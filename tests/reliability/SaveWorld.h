#pragma once
// SaveWorld: the game's save path as the player's machine runs it, on the shared headless game (so the stored
// settings are the SQLite file store in the given folder, timing its retries on the frames) with a scene list
// of twelve scenes built in code, of which the level (scene 2) holds the coin wallet with its HUD label and
// the progress manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/ScoreManager.h"
#include "game/support/GameWorld.h"
#include "levels/LevelProgressManager.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test::reliability {

constexpr float kStep = GameWorld::kStep;
constexpr int kLevelScene = 2;

class SaveWorld : public GameWorld {
  public:
    explicit SaveWorld(const std::filesystem::path& saves) : GameWorld(SavesIn(saves)) {
        ScoreManager::Instance = nullptr;
        LevelProgressManager::Instance = nullptr;
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i)
            names.push_back(i == 1 ? "MainMenu" : "Scene" + std::to_string(i));
        UseCodeScenes(std::move(names));
        SetContent(kLevelScene, BuildLevel);
    }

    // Opens the level and runs its first frame, so the wallet has loaded the balance.
    ::testing::AssertionResult Start() {
        if (auto loaded = LoadScene(kLevelScene); !loaded) return loaded;
        if (!ScoreManager::Instance || !LevelProgressManager::Instance)
            return ::testing::AssertionFailure() << "the level has no wallet or progress manager";
        return ::testing::AssertionSuccess();
    }

    ScoreManager& wallet() { return *ScoreManager::Instance.get(); }
    LevelProgressManager& progress() { return *LevelProgressManager::Instance.get(); }
    PrefsStore& store() { return *engine.GetService<PrefsStore>(); }
    std::string coinLabel() {
        Label* label = Get<Label>("Canvas/CoinText");
        return label ? label->text() : "<no coin label>";
    }

  private:
    static GameWorldSettings SavesIn(const std::filesystem::path& saves) {
        GameWorldSettings settings;
        settings.saveDir = saves;
        return settings;
    }

    static void BuildLevel(Scene& scene) {
        auto canvasRect = std::make_unique<RectTransform>();
        RectTransform& canvas = *canvasRect;
        scene.CreateDormant("Canvas", std::move(canvasRect), nullptr)->AddComponent<Canvas>();
        GameObject* text = scene.CreateDormant("CoinText", std::make_unique<RectTransform>(), &canvas);
        Label* label = text->AddComponent<Label>();
        GameObject* managers = scene.CreateDormant("Managers", std::make_unique<Transform>(), nullptr);
        managers->AddComponent<ScoreManager>()->scoreText.Reset(label);
        scene.CreateDormant("Progress", std::make_unique<Transform>(), nullptr)
            ->AddComponent<LevelProgressManager>();
    }
};

// The texts of the error lines about the stored settings.
inline std::vector<std::string> StoreErrors(const LogCapture& log) {
    std::vector<std::string> found;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Error && line.text.find("Stored settings") != std::string::npos)
            found.push_back(line.text);
    return found;
}

// Plays `frames` frames crediting a coin every tenth; returns the coins credited.
inline int PlayCrediting(SaveWorld& world, int frames) {
    int credited = 0;
    for (int f = 0; f < frames; ++f) {
        if (f % 10 == 0) {
            world.wallet().AddScore(1);
            ++credited;
        }
        world.Frame();
    }
    return credited;
}

}  // namespace fl::test::reliability
