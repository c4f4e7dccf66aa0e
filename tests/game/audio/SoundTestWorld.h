/*
 * Gives each test a temporary data folder of its own, removed again with the fixture. Start comes
 * first: it writes the scenes and their index, sets the engine up on that folder and loads the
 * first scene. After that Run steps frames of a fixed length, and audio() shows which voices they
 * started.
 */
#pragma once
// A headless engine over a data folder written by the test itself, with the game's types and services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/GameTypes.h"
#include "platform/app/SetUp.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fl::test {

class SoundTestWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 60.0f;

    SoundTestWorld() {
        // The process id separates test programs running side by side, and the serial separates
        // fixtures within one.
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-sound-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir_ / "scenes");
        Log::SetConsoleEnabled(false);
    }
    ~SoundTestWorld() override {
        Log::SetConsoleEnabled(true);
        // Taking the error code keeps a failed removal from throwing out of the destructor.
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
        // The temporary stream closes at the end of the statement, so the index is on disk before
        // the engine reads it.
        std::ofstream(dir_ / "scenes" / "index.json") << index << "]}";
        ASSERT_TRUE(
            SetUpEngine(engine, {.saveDir = (dir_ / "save").string(), .dataDir = dir_.string()}).ok());
        // The types must be known before the scene that uses them is loaded.
        RegisterGameTypes(TypeRegistry::Global());
        Status loaded = engine.LoadSceneNow(0);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
    }

    void Run(double seconds) {
        // Rounded because kStep as a float is slightly over 1/60: one second divided by it is
        // about 59.999997, which truncation would make 59 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            engine.Frame(kStep);
    }

    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(engine)->backend()); }

    Engine engine;

  private:
    std::filesystem::path dir_;
};

}  // namespace fl::test
