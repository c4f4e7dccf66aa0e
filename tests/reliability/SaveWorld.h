#pragma once
// SaveWorld: the game's save path as the player's machine runs it. An engine set up as the flingdom binary
// sets it up (SetUpEngine, so the stored settings are the SQLite file store in the given folder), the game's
// types, and a level scene (scene 2 of a twelve-scene list) holding the coin wallet with its HUD label and
// the progress manager. Frames run on the fixed 1/60 s step, and the store times its retries on them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameHooks.h"
#include "economy/ScoreManager.h"
#include "levels/LevelProgressManager.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/TempFolder.h"

namespace fl::test::reliability {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kLevelScene = 2;

class SaveWorld {
  public:
    explicit SaveWorld(const std::filesystem::path& saves) {
        Log::SetConsoleEnabled(false);
        AppSettings settings;
        settings.saveDir = saves.string();
        settings.dataDir = std::string(FL_SOURCE_DIR) + "/data";
        settings.storeClock = [this] { return gameTime_; };
        setUp_ = SetUpEngine(engine, settings, GameHooks());
        ScoreManager::Instance = nullptr;
        LevelProgressManager::Instance = nullptr;
        std::vector<SceneEntry> list;
        for (int i = 0; i < 12; ++i)
            list.push_back({i == 1 ? "MainMenu" : "Scene" + std::to_string(i), ""});
        engine.SetSceneList(std::move(list), [](Engine&, const SceneEntry&, Scene& into) {
            if (into.buildIndex() == kLevelScene) BuildLevel(into);
            return Status::Ok();
        });
    }
    SaveWorld(const SaveWorld&) = delete;
    SaveWorld& operator=(const SaveWorld&) = delete;

    // Opens the level and runs its first frame, so the wallet has loaded the balance.
    ::testing::AssertionResult Start() {
        if (!setUp_.ok()) return ::testing::AssertionFailure() << "set-up: " << setUp_.message();
        if (Status s = engine.LoadSceneNow(kLevelScene); !s.ok())
            return ::testing::AssertionFailure() << "level: " << s.message();
        Frame();
        if (!ScoreManager::Instance || !LevelProgressManager::Instance)
            return ::testing::AssertionFailure() << "the level has no wallet or progress manager";
        return ::testing::AssertionSuccess();
    }

    ScoreManager& wallet() { return *ScoreManager::Instance.get(); }
    LevelProgressManager& progress() { return *LevelProgressManager::Instance.get(); }
    PrefsStore& store() { return *engine.GetService<PrefsStore>(); }
    std::string coinLabel() {
        GameObject* go = engine.Find("Canvas/CoinText");
        Label* label = go ? go->GetComponent<Label>() : nullptr;
        return label ? label->text() : "<no coin label>";
    }

    void Frame() {
        gameTime_ += std::chrono::microseconds(16667);
        engine.Frame(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

  private:
    // Before the engine, which reads it until its store has closed.
    std::chrono::steady_clock::time_point gameTime_{};

  public:
    // Declared first so that it records from the set-up on and outlives the engine's closing save.
    LogCapture log;
    Engine engine;

  private:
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

    Status setUp_;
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
