#pragma once
// Everything a run needs before its first frame, in one place for the desktop and headless runners and for
// tests: every module's component types (and the hooks' own), the services in frame order, the scene list
// and the random seed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/AppHooks.h"
#include "platform/core/Status.h"

namespace fl {

class Engine;
class StartupTrace;

struct AppSettings {
    uint32_t seed = 1;
    std::string saveDir;  // empty: the per-user folder
    std::string dataDir;  // empty: DefaultDataDir()
    StartupTrace* trace = nullptr;
    // The clock the stored settings time their retries on (empty: real time; tests run it on game time).
    std::function<std::chrono::steady_clock::time_point()> storeClock = {};
};

Status SetUpEngine(Engine& engine, const AppSettings& settings = {}, const AppHooks& hooks = {});

// Where stored settings live without --save-dir: the per-user data folder of that name (AppIdentity).
std::string PerUserFolder(const std::string& name);
// ./data when the working folder has a scene list, else the data folder of the source tree.
std::string DefaultDataDir();

}  // namespace fl
