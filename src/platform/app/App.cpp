#include "platform/app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/FrameStats.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/ScriptRunner.h"
#include "platform/app/SetUp.h"
#include "platform/app/StartupTrace.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FieldOverrides.h"
#include "platform/input/ScriptedInput.h"

namespace fl {
namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted = true;
}

int BadData(const std::string& message) {
    std::cerr << "flingdom: " << message << "\n";
    return 2;
}

// The scene list's index for --scene: a number in the list, or a scene file added to the list for this run.
int SceneIndex(Engine& engine, const std::string& scene, std::string& why) {
    const std::vector<SceneEntry>& list = engine.sceneList();
    if (scene.empty()) return 0;
    if (scene.find_first_not_of("0123456789") == std::string::npos && scene.size() < 9) {
        int index = std::stoi(scene);
        if (index >= static_cast<int>(list.size()))
            why = "scene " + scene + " is not in the scene list (" + std::to_string(list.size()) + " scenes)";
        return index;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(scene, ec)) {
        why = "--scene " + scene + ": no such scene number or file";
        return -1;
    }
    int index = -1;
    if (DataLoader* loader = engine.GetService<DataLoader>()) {
        if (Status s = loader->AddSceneFile(scene, index); !s.ok()) why = s.message();
    } else {
        why = "--scene " + scene + ": there is no scene loader";
    }
    return index;
}

// A stored-settings folder named on the command line must be usable: playing on in memory would lose what the
// run stores without a word.
std::string UnusableSaveDir(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return "--save-dir " + dir + ": it is not a folder";
    std::filesystem::create_directories(dir, ec);
    if (ec) return "--save-dir " + dir + ": the folder cannot be made: " + ec.message();
    if (access(dir.c_str(), W_OK | X_OK) != 0) return "--save-dir " + dir + ": the folder cannot be written";
    return "";
}

// --set and --ad, before the first scene so that its objects are created with them.
Status ApplyOverrides(Engine& engine, const RunOptions& options) {
    for (const std::string& set : options.fieldSets) {
        size_t eq = set.find('=');
        Status s = FieldOverrides::Of(engine).Set(engine, set.substr(0, eq), set.substr(eq + 1));
        if (!s.ok()) return Status::Fail("--set " + set.substr(0, 200) + ": " + s.message());
    }
    for (const std::string& ad : options.adSettings) {
        size_t colon = ad.find(':'), eq = ad.find('=');
        AdsService& ads = AdsService::Of(engine);
        AdNetworkSettings& settings =
            ad.substr(0, colon) == "admob" ? ads.admob().settings : ads.appodeal().settings;
        std::string error =
            SetAdNetworkSetting(settings, ad.substr(colon + 1, eq - colon - 1), ad.substr(eq + 1));
        if (!error.empty()) return Status::Fail("--ad " + ad.substr(0, 200) + ": " + error);
    }
    return Status::Ok();
}

bool ReadScript(const std::string& path, Script& script, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ScriptParse parsed = ParseScript(text.str(), std::filesystem::path(path).filename().string());
    if (!parsed.ok()) {
        why = parsed.error;
        return false;
    }
    script = std::move(parsed.script);
    return true;
}

}  // namespace

int RunApp(const RunOptions& options, const AppHooks& given) {
    StartupTrace trace(options.verboseStartup);
    // Recording starts before anything can log, so a script's expect-log sees the first scene's lines.
    LogCapture log;
    if (!options.logFile.empty()) {
        std::string why;
        if (!Log::OpenFile(options.logFile, &why))
            return BadData("cannot open the log file " + options.logFile + ": " + why);
    }

    if (!options.saveDir.empty())
        if (std::string why = UnusableSaveDir(options.saveDir); !why.empty()) return BadData(why);

    Engine engine(EngineSettings{options.seed});
    engine.MakeCurrent();
    AppSettings app;
    app.seed = options.seed;
    app.saveDir = options.saveDir;
    app.trace = &trace;
    if (Status s = SetUpEngine(engine, app, given); !s.ok()) return BadData(s.message());
    if (Status s = ApplyOverrides(engine, options); !s.ok()) return BadData(s.message());

    // The bot reads the log from the first scene on too; its own lines are the run's console output, the
    // game's full log goes to --log-file.
    ScriptedInput input;
    std::unique_ptr<Autoplayer> bot;
    if (options.autoplay) {
        if (!given.autoplay) return BadData("--autoplay: this build has no autoplay player");
        bot = given.autoplay(engine, input, options);
        Log::SetConsoleEnabled(false);
    }

    std::string why;
    int scene = SceneIndex(engine, options.scene, why);
    if (!why.empty()) return BadData(why);
    if (Status s = engine.LoadSceneNow(scene); !s.ok()) return BadData(s.message());
    trace.Mark("first scene loaded");

    std::unique_ptr<ScriptRunner> runner;
    if (!options.script.empty()) {
        Script script;
        if (!ReadScript(options.script, script, why)) return BadData(why);
        ScriptRunnerSettings settings;
        if (!options.headless)
            settings.screenshot = [](const std::string& path) {
                std::string why;
                if (WriteWindowScreenshot(path, &why)) return true;
                Log::Error("screenshot " + path + ": " + why);
                return false;
            };
        runner = std::make_unique<ScriptRunner>(engine, input, log, std::move(script), std::move(settings));
    }

    // --shot-every: on the real-time clock, so a panel that froze the game is shot like any other moment.
    if (options.shotEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotDir, ec);
        if (ec || !std::filesystem::is_directory(options.shotDir, ec))
            return BadData("--shot-every: the folder " + options.shotDir + " cannot be made");
    }
    auto shotPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.shotEvery));
    auto nextShot = std::chrono::steady_clock::now() + shotPeriod;
    int shots = 0;

    FrameStats stats;
    std::chrono::steady_clock::time_point frameStart;
    FrameHooks hooks;
    hooks.beforeFrame = [&](Engine&) {
        if (interrupted || (runner && !runner->BeforeFrame()) || (bot && !bot->BeforeFrame())) return false;
        frameStart = std::chrono::steady_clock::now();
        return true;
    };
    hooks.afterFrame = [&](Engine&) {
        if (options.stats)
            stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        if (bot) bot->AfterFrame();
        if (options.shotEvery > 0 && std::chrono::steady_clock::now() >= nextShot) {
            char name[32];
            std::snprintf(name, sizeof name, "shot-%05d.png", ++shots);
            std::string why;
            if (!WriteWindowScreenshot(options.shotDir + "/" + name, &why))
                Log::Error("--shot-every: " + std::string(name) + ": " + why);
            nextShot = std::chrono::steady_clock::now() + shotPeriod;
        }
        if (options.headless) trace.FirstFrameShown(std::cerr);
    };

    int64_t frames = options.frames.value_or(-1);
    if (options.seconds) frames = std::llround(*options.seconds / kFrameStep);
    int code = 0;
    auto previous = std::signal(SIGINT, OnInterrupt);
    if (options.headless) {
        engine.SetInputSource(&input);
        hooks.frameStep = [](float) { return kFrameStep; };
        try {
            RunHeadless(engine, {kFrameStep, frames}, hooks);
        } catch (const std::exception& e) {
            if (!bot) throw;
            bot->FrameFailed(e.what());
        }
    } else {
        WindowOptions window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.frames = frames;
        window.screenshotPath = options.screenshot;
        if (runner) hooks.frameStep = [](float) { return kFrameStep; };
        if (runner || bot) window.input = &input;
        window.trace = &trace;
        code = RunWindow(engine, window, hooks);
    }
    std::signal(SIGINT, previous);

    if (runner) {
        if (!runner->failure().empty()) {
            std::cerr << runner->failure() << "\n";
            code = runner->exitCode();
        } else if (!runner->done()) {
            std::cerr << "flingdom: the run stopped before the script " << options.script << " ended\n";
            code = 1;
        }
    }
    if (bot) {
        bot->Finish();
        code = std::max(code, bot->exitCode());
    }
    if (options.stats) std::cout << FormatSummary(stats.Summarise()) << std::endl;
    Log::CloseFile();
    return code;
}

}  // namespace fl
