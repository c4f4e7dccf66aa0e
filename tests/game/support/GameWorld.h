#pragma once
// GameWorld: the whole game, headless, for tests. One engine set up exactly as the flingdom binary sets it up
// (SetUpEngine with its physics world, and the game's types), over the repository's data folder or one of the
// test's own, with stored settings in a fresh folder of its own (or one the test names, to open the same
// save twice), a scripted pointer and a capture of every log line. Frames run on the fixed 1/60 s step, and
// the stored settings time their retries on them, so what a test asserts is game time, never wall time.
// Scenes come from the data folder's scene list, or from a list of the test's own whose scenes it builds in
// code (UseCodeScenes, SetContent).
//
//   GameWorld world;                       // or derive a fixture from GameWorldTest
//   ASSERT_TRUE(world.LoadScene(2));       // Level 1; runs its first frame
//   ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
//   world.Seconds(1.5f);
//   EXPECT_EQ(world.Text("Canvas/HUD/TopBar/TimerText"), "Time: 1");
//
// Keep one world alive at a time: the game's singletons (GameManager::Instance...) belong to the live one.
// Header-only, so that every game test executable can include it without a library of its own. The other
// test worlds (tests/game, tests/reliability) build on this one, adding only their own scenes and helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "GameHooks.h"
#include "platform/app/ScenePaths.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Label.h"
#include "support/TempFolder.h"

namespace fl::test {

// Builds a scene's objects in code; they are created dormant and woken together, as the loader's are.
using SceneContent = std::function<void(Scene&)>;

struct GameWorldSettings {
    std::string dataDir;  // empty: the repository's data folder
    uint32_t seed = 1;
    bool quietConsole = true;         // the capture still records every line
    std::filesystem::path saveDir{};  // empty: a fresh folder of the world's own, removed with it
};

class GameWorld {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    explicit GameWorld(GameWorldSettings settings = {})
        : settings_(std::move(settings)), console_(settings_.quietConsole) {
        if (settings_.dataDir.empty()) settings_.dataDir = std::string(FL_SOURCE_DIR) + "/data";
        if (settings_.saveDir.empty()) {
            ownSaves_ = std::make_unique<TempFolder>("fl-gameworld");
            settings_.saveDir = ownSaves_->path();
        }

        AppSettings app;
        app.seed = settings_.seed;
        app.saveDir = settings_.saveDir.string();
        app.dataDir = settings_.dataDir;
        app.storeClock = [this] { return gameTime_; };
        setUp_ = SetUpEngine(engine, app, GameHooks());
        engine.SetInputSource(&input);
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Set-up problems (a bad scene list or physics file), as one result.
    ::testing::AssertionResult Ready() const {
        if (!setUp_.ok()) return ::testing::AssertionFailure() << "set-up: " << setUp_.message();
        return ::testing::AssertionSuccess();
    }

    // ---- scenes ----

    // Loads scene `index` of the scene list at once and runs its first frame, so its components have started.
    ::testing::AssertionResult LoadScene(int index) {
        if (auto ready = Ready(); !ready) return ready;
        Status s = engine.LoadSceneNow(index);
        if (!s.ok()) return ::testing::AssertionFailure() << "scene " << index << ": " << s.message();
        Frame();
        return ::testing::AssertionSuccess();
    }
    // A scene file: a path inside the data folder ("scenes/demo.json") or any other path.
    ::testing::AssertionResult LoadScene(const std::string& file) {
        if (auto ready = Ready(); !ready) return ready;
        DataLoader* loader = engine.GetService<DataLoader>();
        if (!loader) return ::testing::AssertionFailure() << "there is no scene loader";
        std::string path = file;
        if (!std::filesystem::path(file).is_absolute() && !std::filesystem::exists(file))
            path = settings_.dataDir + "/" + file;
        int index = -1;
        if (Status s = loader->AddSceneFile(path, index); !s.ok())
            return ::testing::AssertionFailure() << file << ": " << s.message();
        return LoadScene(index);
    }
    int sceneIndex() { return engine.activeScene().buildIndex(); }

    // Replaces the scene list with scenes of these names built in code: each loads empty unless SetContent
    // gave it objects.
    void UseCodeScenes(std::vector<std::string> names) {
        std::vector<SceneEntry> list;
        for (std::string& name : names)
            list.push_back({std::move(name), ""});
        engine.SetSceneList(std::move(list), [this](Engine&, const SceneEntry&, Scene& into) {
            if (auto it = content_.find(into.buildIndex()); it != content_.end()) it->second(into);
            return Status::Ok();
        });
    }
    void SetContent(int sceneIndex, SceneContent content) { content_[sceneIndex] = std::move(content); }
    // Runs frames while a requested scene load is pending (it happens at the end of a frame).
    void FinishSceneLoad() {
        for (int i = 0; i < 10 && engine.sceneLoadPending(); ++i)
            Frame();
    }

    // ---- time, on the fixed frame step ----

    void Frame() {
        gameTime_ += std::chrono::microseconds(16667);
        engine.Frame(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // `seconds` worth of frames, whatever the time scale.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
    // Runs frames until `done` holds, at most `maxSeconds` worth; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30.0f) {
        int limit = static_cast<int>(std::lround(maxSeconds / kStep));
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // ---- the pointer and the back key; each call runs one frame ----

    void Press(glm::vec2 screen) {
        input.Push({.move = true, .to = screen, .press = true});
        Frame();
    }
    void MoveTo(glm::vec2 screen) {
        input.Push({.move = true, .to = screen});
        Frame();
    }
    void Release() {
        input.Push({.release = true});
        Frame();
    }
    void Back() {
        input.Push({.back = true});
        Frame();
    }
    // A press and a release at one screen point, one frame each.
    void ClickAt(glm::vec2 screen) {
        Press(screen);
        Release();
    }
    // Where the main camera sees a world point, in screen pixels; nullopt without a camera or behind it.
    std::optional<glm::vec2> ScreenOf(const glm::vec3& world) {
        std::string why;
        return WorldToScreen(world, why);
    }
    ::testing::AssertionResult PressWorld(const glm::vec3& world) {
        auto at = ScreenOf(world);
        if (!at) return ::testing::AssertionFailure() << "no screen point for the world point";
        Press(*at);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult MoveToWorld(const glm::vec3& world) {
        auto at = ScreenOf(world);
        if (!at) return ::testing::AssertionFailure() << "no screen point for the world point";
        MoveTo(*at);
        return ::testing::AssertionSuccess();
    }
    // Press on the object at `path` (a UI rectangle's middle, or where the camera sees a world object).
    ::testing::AssertionResult PressOn(std::string_view path) {
        auto at = ScreenPointOfPath(path);
        if (!at) return ::testing::AssertionFailure() << at.error;
        Press(at.point);
        return ::testing::AssertionSuccess();
    }
    // A press and a release on the object at `path`, one frame each: a click through the UI's pointer
    // dispatch, so whatever lies on top of the button gets it instead.
    ::testing::AssertionResult Click(std::string_view path) {
        auto at = ScreenPointOfPath(path);
        if (!at) return ::testing::AssertionFailure() << at.error;
        ClickAt(at.point);
        return ::testing::AssertionSuccess();
    }

    // ---- finding things ----

    // By path in the active scene, then among the objects kept across loads.
    GameObject* Find(std::string_view path) const { return engine.Find(path); }
    template <class T>
    T* Get(std::string_view path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        return engine.FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        return engine.FindObjectsOfType<T>(includeInactive);
    }
    // Active together with all its parents; false when there is no such object.
    bool Shown(std::string_view path) const {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // The label's text at `path`, or "<no label at PATH>".
    std::string Text(std::string_view path) const {
        Label* label = Get<Label>(path);
        return label ? label->text() : "<no label at " + std::string(path) + ">";
    }

    // A copy of the data folder's template `name` ("pieces/stone") at `at`, not turned; nullptr (and a failed
    // expectation) when there is no such template.
    GameObject* Spawn(const std::string& name, const glm::vec3& at) {
        Ref<GameObject> prototype;
        Status s = engine.GetService<DataLoader>()->GetTemplate(name, prototype);
        EXPECT_TRUE(s.ok()) << s.message();
        if (!prototype) return nullptr;
        return engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0));
    }

    // ---- logs ----

    bool Logged(std::string_view text) const { return log.Contains(text); }
    size_t LogCount(std::string_view text) const { return log.Count(text); }

    const std::string& dataDir() const { return settings_.dataDir; }
    const std::filesystem::path& saveDir() const { return settings_.saveDir; }

  private:
    struct PointResult {
        glm::vec2 point{0.0f};
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };
    PointResult ScreenPointOfPath(std::string_view path) {
        GameObject* go = Find(path);
        if (!go) return {{}, "no object at " + std::string(path)};
        std::string why;
        std::optional<glm::vec2> at = ScreenPointOf(*go, why);
        if (!at) return {{}, std::string(path) + ": " + why};
        return {*at, ""};
    }

    // Quiets the console for the world's life and turns it back on once the engine is gone.
    struct QuietConsole {
        explicit QuietConsole(bool quiet) : quiet(quiet) {
            if (quiet) Log::SetConsoleEnabled(false);
        }
        ~QuietConsole() {
            if (quiet) Log::SetConsoleEnabled(true);
        }
        bool quiet;
    };

    GameWorldSettings settings_;
    QuietConsole console_;
    std::unique_ptr<TempFolder> ownSaves_;  // removed after the engine and its open store are gone
    Status setUp_;
    std::map<int, SceneContent> content_;
    // Before the engine, whose store reads it until it has closed.
    std::chrono::steady_clock::time_point gameTime_{};

  public:
    // Declared last: the capture records from the set-up on, and the engine is destroyed first.
    LogCapture log;
    ScriptedInput input;
    Engine engine;
};

// A test fixture holding one world.
class GameWorldTest : public ::testing::Test {
  protected:
    GameWorld world;
};

}  // namespace fl::test
