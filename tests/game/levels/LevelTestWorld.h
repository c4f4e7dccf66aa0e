#pragma once
// A headless engine over a data folder written by the test itself, with the game's types and services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameTypes.h"
#include "platform/app/SetUp.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"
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
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-level-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir_ / "scenes");
        Log::SetConsoleEnabled(false);
    }
    ~LevelWorld() {
        Log::SetConsoleEnabled(true);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Writes the scenes (name -> objects JSON), in list order, and starts the engine at the first.
    void Start(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::string index = "{\"scenes\": [";
        for (size_t i = 0; i < scenes.size(); ++i) {
            const auto& [name, objects] = scenes[i];
            index += (i ? ", " : "") + std::string("{\"name\": \"") + name + "\", \"path\": \"scenes/" +
                     name + ".json\"}";
            std::ofstream(dir_ / "scenes" / (name + ".json")) << "{\"objects\": " << objects << "}";
        }
        std::ofstream(dir_ / "scenes" / "index.json") << index << "]}";
        ASSERT_TRUE(
            SetUpEngine(engine, {.saveDir = (dir_ / "save").string(), .dataDir = dir_.string()}).ok());
        RegisterGameTypes(TypeRegistry::Global());
        engine.SetInputSource(&input);
        Status loaded = engine.LoadSceneNow(0);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
    }

    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            engine.Frame(kStep);
    }

    // A press and release on the UI object at `path`, one frame each.
    void Click(std::string_view path) {
        std::optional<glm::vec2> at = ScreenCenterOf(engine, path);
        ASSERT_TRUE(at) << path;
        input.Push({.move = true, .to = *at, .press = true});
        input.Push({.release = true});
        engine.Frame(kStep);
        engine.Frame(kStep);
    }

    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(engine)->backend()); }

    Engine engine;
    ScriptedInput input;

  private:
    std::filesystem::path dir_;
};

class LevelTestWorld : public ::testing::Test, public LevelWorld {};

}  // namespace fl::test
