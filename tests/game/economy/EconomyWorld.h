#pragma once
// A headless game for the economy and progress tests: the engine set up as the runner does, with stored
// settings in a fresh folder, the game's types, a scripted pointer, and a scene list of the game's shape
// (0 splash, 1 "MainMenu", 2..11 the ten levels) whose scenes tests fill in code. Its own namespace keeps it
// apart from the shared fixtures in tests/game/support.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "GameHooks.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test::econ {

constexpr float kStep = 1.0f / 60.0f;

class SaveDir {
  public:
    SaveDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fl-game-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary directory";
        path_ = pattern;
    }
    ~SaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SaveDir(const SaveDir&) = delete;
    SaveDir& operator=(const SaveDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Builds a scene's objects in code; they are created dormant and woken together, as the loader's are.
using SceneContent = std::function<void(Scene&)>;

class EconomyWorld {
  public:
    // `sceneCount` entries in the list; `saves` is where the stored settings live.
    explicit EconomyWorld(const std::filesystem::path& saves, int sceneCount = 12) {
        Log::SetConsoleEnabled(false);
        AppSettings settings;
        settings.saveDir = saves.string();
        EXPECT_TRUE(SetUpEngine(engine, settings, GameHooks()).ok());
        std::vector<SceneEntry> list;
        for (int i = 0; i < sceneCount; ++i)
            list.push_back({i == 0 ? "Splash" : i == 1 ? "MainMenu" : "Level" + std::to_string(i - 1), ""});
        engine.SetSceneList(std::move(list), [this](Engine&, const SceneEntry&, Scene& into) {
            if (auto it = content_.find(into.buildIndex()); it != content_.end()) it->second(into);
            return Status::Ok();
        });
        engine.SetInputSource(&input);
    }

    void SetContent(int sceneIndex, SceneContent content) { content_[sceneIndex] = std::move(content); }
    void LoadNow(int sceneIndex) { EXPECT_TRUE(engine.LoadSceneNow(sceneIndex).ok()); }
    int activeScene() { return engine.activeScene().buildIndex(); }
    PrefsStore& prefs() { return *engine.GetService<PrefsStore>(); }

    void Frame() { engine.Frame(kStep); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Runs frames until `done` holds, at most `seconds` of frames; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep) + 1; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A press and release on the centre of `rect`, through the UI's pointer dispatch.
    void Click(const RectTransform& rect) {
        glm::vec2 at = ScreenCenter(rect);
        input.Push({.move = true, .to = at, .press = true});
        input.Push({.release = true});
        Frames(2);
    }

    Engine engine;
    ScriptedInput input;
    LogCapture log;

  private:
    std::map<int, SceneContent> content_;
};

// A dormant UI object under `parent` (or a root when null) with its layout values set.
inline RectTransform& UiNode(Scene& scene, const std::string& name, Transform* parent, glm::vec2 at = {},
                             glm::vec2 size = {100, 100}) {
    auto rect = std::make_unique<RectTransform>();
    RectTransform& r = *rect;
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    scene.CreateDormant(name, std::move(rect), parent);
    return r;
}

inline RectTransform& CanvasNode(Scene& scene, const std::string& name = "Canvas") {
    RectTransform& r = UiNode(scene, name, nullptr);
    r.gameObject().AddComponent<Canvas>();
    return r;
}

inline GameObject& Node(Scene& scene, const std::string& name, Transform* parent = nullptr) {
    return *scene.CreateDormant(name, std::make_unique<Transform>(), parent);
}

}  // namespace fl::test::econ
