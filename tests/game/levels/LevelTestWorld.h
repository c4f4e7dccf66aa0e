#pragma once
// Level scenes written by the test itself, one file each in a folder of its own, run on the shared headless
// game over the repository's data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/support/GameWorld.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"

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

class LevelWorld : public GameWorld {
  public:
    // Writes the scene (its root objects as JSON) and loads it at once in place of the current one, as a
    // scene change does, then runs its first frame.
    ::testing::AssertionResult Load(const std::string& name, const std::string& objects) {
        std::filesystem::path file = scenes_.file(name + ".json");
        std::ofstream(file) << "{\"objects\": " << objects << "}";
        return LoadScene(file.string());
    }

    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(engine)->backend()); }

  private:
    TempFolder scenes_{"fl-level"};
};

class LevelTestWorld : public ::testing::Test, public LevelWorld {};

}  // namespace fl::test
