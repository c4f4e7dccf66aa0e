#pragma once
// Level scenes written by the test itself, one file each in a folder of its own, run headless with the game's
// types and services over the repository's data folder, with stored settings in that folder too.
//
// Its own small world rather than the shared one: another folder's test helper in this executable already
// uses that class name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "GameHooks.h"
#include "platform/app/SetUp.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiLookup.h"

namespace fl::test {

// A level scene: game manager (with blur, game-over panel and countdown), level rules, move counter, and a
// canvas with the objective panel, the moves label and the three power-up buttons, which start hidden (the
// level shows them). `level` and `moves` are extra fields of the two components (", \"maxMoves\": 3"); `more`
// is extra root objects (", {...}").
inline std::string LevelScene(const std::string& level = "", const std::string& moves = "",
                              const std::string& more = "") {
    auto button = [](const char* name, const char* id, int x) {
        return std::string(R"({"name": ")") + name + R"(", "id": ")" + id +
               R"(", "active": false, "rect": {"anchoredPosition": [)" + std::to_string(x) +
               R"(, -800], "sizeDelta": [200, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
    };
    return R"([
      {"name": "Game", "components": [{"type": "GameManager", "blurPanel": "#blur", "gameOverPanel": "#over",
        "countdownText": "#countdown"}]},
      {"name": "Level", "components": [{"type": "LevelManager", "objectivePanel": "#objective",
        "closeObjectiveButton": "#close", "objectiveText": "#objectiveText", "freeDropButton": "#freeDrop",
        "smashButton": "#smash", "swapButton": "#swap")" +
           level + R"(}]},
      {"name": "Moves", "components": [{"type": "MoveManager", "moveText": "#moves")" +
           moves + R"(}]},
      {"name": "Canvas", "rect": {"sizeDelta": [1080, 1920]}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Blur", "id": "blur", "active": false, "rect": {}},
        {"name": "GameOver", "id": "over", "active": false, "rect": {}},
        {"name": "Countdown", "id": "countdown", "rect": {}, "components": [{"type": "Label"}]},
        {"name": "Moves", "id": "moves", "rect": {"sizeDelta": [400, 100]}, "components": [{"type": "Label"}]},
        )" +
           button("FreeDrop", "freeDrop", -300) + ", " + button("Smash", "smash", 0) + ", " +
           button("Swap", "swap", 300) + R"(,
        {"name": "Objective", "id": "objective", "active": false, "rect": {"sizeDelta": [1080, 1920]},
         "children": [
          {"name": "Text", "id": "objectiveText", "rect": {"sizeDelta": [900, 900]}, "components": [{"type": "Label"}]},
          {"name": "Close", "id": "close", "rect": {"anchoredPosition": [0, -600], "sizeDelta": [400, 150]},
           "components": [{"type": "Image"}, {"type": "Button"}]}]}]})" +
           more + "]";
}

class LevelWorld {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    LevelWorld() {
        Log::SetConsoleEnabled(false);
        setUp_ = SetUpEngine(
            engine,
            {.saveDir = (folder_.path / "save").string(), .dataDir = std::string(FL_SOURCE_DIR) + "/data"},
            GameHooks());
        engine.SetInputSource(&input);
    }
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Writes the scene (its root objects as JSON) and loads it at once in place of the current one, as a
    // scene change does, then runs its first frame.
    ::testing::AssertionResult Load(const std::string& name, const std::string& objects) {
        if (!setUp_.ok()) return ::testing::AssertionFailure() << "set-up: " << setUp_.message();
        std::filesystem::path file = folder_.path / (name + ".json");
        std::ofstream(file) << "{\"objects\": " << objects << "}";
        int index = -1;
        Status s = engine.GetService<DataLoader>()->AddSceneFile(file.string(), index);
        if (s.ok()) s = engine.LoadSceneNow(index);
        if (!s.ok()) return ::testing::AssertionFailure() << name << ": " << s.message();
        Frame();
        return ::testing::AssertionSuccess();
    }

    void Frame() { engine.Frame(kStep); }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            Frame();
    }
    // A press and a release on the UI object at `path`, one frame each, through the UI's pointer dispatch.
    ::testing::AssertionResult Click(std::string_view path) {
        std::optional<glm::vec2> at = ScreenCenterOf(engine, path);
        if (!at) return ::testing::AssertionFailure() << "no UI object at " << path;
        input.Push({.move = true, .to = *at, .press = true});
        Frame();
        input.Push({.release = true});
        Frame();
        return ::testing::AssertionSuccess();
    }

    GameObject* Find(std::string_view path) const { return engine.Find(path); }
    template <class T>
    T* Get(std::string_view path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool Shown(std::string_view path) const {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    std::string Text(std::string_view path) const {
        Label* label = Get<Label>(path);
        return label ? label->text() : "<no label at " + std::string(path) + ">";
    }
    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(engine)->backend()); }

  private:
    // Made before the engine and removed after it (and its open store) is gone; the console comes back then.
    struct Folder {
        Folder() {
            static std::atomic<int> serial{0};
            path = std::filesystem::temp_directory_path() /
                   ("fl-level-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            Log::SetConsoleEnabled(true);
        }
        std::filesystem::path path;
    };

    Folder folder_;
    Status setUp_;

  public:
    // Declared last: the capture records from the set-up on, and the engine goes first.
    LogCapture log;
    ScriptedInput input;
    Engine engine;
};

class LevelTestWorld : public ::testing::Test, public LevelWorld {};

}  // namespace fl::test
