#pragma once
// The runner's flags, and those the composition root adds through its hooks (AppHooks.h). Parsing never exits
// the process: --help and usage errors come back as text to print and the exit code to end with (0 for help,
// 2 for bad usage).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/render/RenderQuality.h"

namespace fl {

struct RunOptions {
    bool headless = false;
    std::string scene;              // a scene number or a scene file's path; empty: the first scene
    std::optional<double> seconds;  // of game frames at the fixed step, headless
    std::optional<int64_t> frames;
    bool stats = false;
    uint32_t seed = 1;
    std::string saveDir;  // empty: the per-user folder
    std::string logFile;
    std::string script;
    std::string screenshot;  // window only
    bool realTime = false;   // window only: a script's fixed steps keep to the clock (to record its sound)
    int windowWidth = 540;   // window only: its size in pixels at start
    int windowHeight = 960;
    bool autoplay = false;  // the hooks' autoplay player plays (AppHooks.h); its own flags are the hooks'
    double shotEvery = 0;   // autoplay in the window: seconds of real time between screenshots; 0: none
    std::string shotDir;    // where they go
    bool verboseStartup = false;
    // Window only: the renderer's tier for this run, the stored choice aside; time each drawing pass.
    std::optional<QualityChoice> quality;
    bool passTimes = false;
    // Designer fields set from outside the data: "Type.field=VALUE" (FieldOverrides.h).
    std::vector<std::string> fieldSets;
    // Test ad network settings: "NETWORK:SETTING=VALUE" (AdNetworkSettings.h).
    std::vector<std::string> adSettings;
};

struct CommandLine {
    RunOptions options;
    std::optional<int> exitNow;  // set for --help and for usage errors
    std::string message;         // what to print when exiting now
};

CommandLine ParseCommandLine(int argc, const char* const* argv, const AppHooks& hooks = {});

}  // namespace fl
