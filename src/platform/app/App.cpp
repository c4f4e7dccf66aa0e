#include "platform/app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include <SDL.h>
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
#include "platform/core/Platform.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FieldOverrides.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/SaveFolderLock.h"

namespace fl {
namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted = true;
}

// A message that quotes a script or a command line is printed with its control bytes spelled out (\x1b):
// raw, they would drive the terminal that shows it.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

int BadData(const AppIdentity& identity, const std::string& message) {
    std::cerr << identity.program << ": " << Printable(message) << "\n";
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

// One run, from set-up to the verdict. Everything the frames touch lives here, so that a caller can keep it
// on the heap: the browser's main loop returns to the page between frames, and nothing on the stack survives.
class AppRun {
  public:
    AppRun(const RunOptions& options, const AppHooks& given)
        : options_(options), given_(given), trace_(options.verboseStartup) {}

    // Set-up, the first scene, the script and the bot. A code to end with at once (bad usage or data,
    // already printed), or nothing when frames may run.
    std::optional<int> Start();
    Engine& engine() { return *engine_; }
    const FrameHooks& hooks() const { return hooks_; }
    StartupTrace& trace() { return trace_; }
    ScriptedInput& input() { return input_; }
    bool driven() const { return runner_ || bot_; }
    const AppIdentity& identity() const { return given_.identity; }
    QualityChoice storedQuality() const {
        return given_.qualityChoice ? given_.qualityChoice() : QualityChoice::Auto;
    }
    // After the frames: the script's and the bot's verdicts and the stats; the process exit code.
    int Finish(int code);
    // For a page's test driver, which cannot see the exit code: "SCRIPT PASS", or "SCRIPT FAIL LINE: what"
    // (line 0 when the script never ran); empty without a script.
    std::string ScriptVerdict(int code) const;
    // The frame threw (a bot run logs it and ends); false when nothing takes it.
    bool FrameFailed(const std::exception& e) {
        if (!bot_) return false;
        bot_->FrameFailed(e.what());
        return true;
    }

  private:
    // Keeps `message` for the script's verdict and prints it; the exit code for bad usage or data.
    int Refuse(const std::string& message) {
        refusal_ = message;
        return BadData(given_.identity, message);
    }

    const RunOptions options_;  // copies: in a browser the run outlives the caller's
    const AppHooks given_;
    // Held until the engine, and with it the store, is gone.
    SaveFolderLock saveLock_;
    std::string refusal_;
    StartupTrace trace_;
    // Recording starts before anything can log, so a script's expect-log sees the first scene's lines.
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
    ScriptedInput input_;
    std::unique_ptr<Autoplayer> bot_;
    std::unique_ptr<ScriptRunner> runner_;
    FrameStats stats_;
    std::chrono::steady_clock::time_point frameStart_;
    std::chrono::steady_clock::duration shotPeriod_{};
    std::chrono::steady_clock::time_point nextShot_;
    int shots_ = 0;
    FrameHooks hooks_;
};

std::optional<int> AppRun::Start() {
    const RunOptions& options = options_;
    if (!options.logFile.empty()) {
        std::string why;
        if (!Log::OpenFile(options.logFile, &why))
            return Refuse("cannot open the log file " + options.logFile + ": " + why);
    }

    if (!options.saveDir.empty())
        if (std::string why = UnusableSaveDir(options.saveDir); !why.empty()) return Refuse(why);
    // A page (its host calls the frames) has a store per tab; a native copy checks that no other copy
    // plays on its save folder.
    if (const std::string folder =
            options.saveDir.empty() ? PerUserFolder(given_.identity.saveFolder) : options.saveDir;
        !platform::HostCallsFrames() && !folder.empty() &&
        saveLock_.Take(folder) == SaveFolderLock::Result::InUse) {
        const std::string inUse = given_.identity.title + " is already running with this save folder.";
        if (!options.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, given_.identity.title.c_str(), inUse.c_str(),
                                     nullptr);
        return Refuse(inUse);
    }

    engine_ = std::make_unique<Engine>(EngineSettings{options.seed});
    Engine& engine = *engine_;
    engine.MakeCurrent();
    AppSettings app;
    app.seed = options.seed;
    app.saveDir = options.saveDir;
    app.trace = &trace_;
    if (Status s = SetUpEngine(engine, app, given_); !s.ok()) return Refuse(s.message());
    if (Status s = ApplyOverrides(engine, options); !s.ok()) return Refuse(s.message());

    // The bot reads the log from the first scene on too; its own lines are the run's console output, the
    // game's full log goes to --log-file.
    if (options.autoplay) {
        if (!given_.autoplay) return Refuse("--autoplay: this build has no autoplay player");
        bot_ = given_.autoplay(engine, input_, options);
        Log::SetConsoleEnabled(false);
    }

    std::string why;
    int scene = SceneIndex(engine, options.scene, why);
    if (!why.empty()) return Refuse(why);
    if (Status s = engine.LoadSceneNow(scene); !s.ok()) return Refuse(s.message());
    trace_.Mark("first scene loaded");

    if (!options.script.empty()) {
        Script script;
        if (!ReadScript(options.script, script, why)) return Refuse(why);
        ScriptRunnerSettings settings;
        if (!options.headless) {
            settings.screenshot = [](const std::string& path) {
                std::string why;
                if (WriteWindowScreenshot(path, &why)) {
                    platform::ScreenshotWritten(path);
                    return true;
                }
                Log::Error("screenshot " + path + ": " + why);
                return false;
            };
            settings.layout = [](const std::string& path) {
                std::string why;
                if (WriteWindowLayout(path, &why)) return true;
                Log::Error("layout " + path + ": " + why);
                return false;
            };
        }
        runner_ =
            std::make_unique<ScriptRunner>(engine, input_, log_, std::move(script), std::move(settings));
    }

    // --shot-every: on the real-time clock, so a panel that froze the game is shot like any other moment.
    if (options.shotEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotDir, ec);
        if (ec || !std::filesystem::is_directory(options.shotDir, ec))
            return Refuse("--shot-every: the folder " + options.shotDir + " cannot be made");
    }
    shotPeriod_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.shotEvery));
    nextShot_ = std::chrono::steady_clock::now() + shotPeriod_;

    hooks_.beforeFrame = [this](Engine&) {
        if (interrupted || (runner_ && !runner_->BeforeFrame()) || (bot_ && !bot_->BeforeFrame()))
            return false;
        frameStart_ = std::chrono::steady_clock::now();
        return true;
    };
    hooks_.afterFrame = [this](Engine&) {
        if (options_.stats)
            stats_.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count());
        if (bot_) bot_->AfterFrame();
        if (options_.shotEvery > 0 && std::chrono::steady_clock::now() >= nextShot_) {
            char name[32];
            std::snprintf(name, sizeof name, "shot-%05d.png", ++shots_);
            std::string why;
            if (!WriteWindowScreenshot(options_.shotDir + "/" + name, &why))
                Log::Error("--shot-every: " + std::string(name) + ": " + why);
            nextShot_ = std::chrono::steady_clock::now() + shotPeriod_;
        }
        if (options_.headless) trace_.FirstFrameShown(std::cerr);
    };
    hooks_.stopRequested = [] { return interrupted.load(); };
    // Scripts run on the fixed step; so does the bot where the host calls the frames (a browser), where it is
    // how the page is tested.
    if (options.headless || runner_ || (platform::HostCallsFrames() && bot_))
        hooks_.frameStep = [](float) { return kFrameStep; };
    return std::nullopt;
}

int AppRun::Finish(int code) {
    if (runner_) {
        if (!runner_->failure().empty()) {
            std::cerr << Printable(runner_->failure()) << "\n";
            code = runner_->exitCode();
        } else if (!runner_->done()) {
            std::cerr << given_.identity.program << ": the run stopped before the script " << options_.script
                      << " ended\n";
            code = 1;
        }
    }
    if (bot_) {
        bot_->Finish();
        code = std::max(code, bot_->exitCode());
    }
    if (options_.stats) std::cout << FormatSummary(stats_.Summarise()) << std::endl;
    Log::CloseFile();
    return code;
}

std::string AppRun::ScriptVerdict(int code) const {
    if (options_.script.empty()) return "";
    if (code == 0 && runner_ && runner_->done() && runner_->failure().empty()) return "SCRIPT PASS";
    if (!runner_) return "SCRIPT FAIL 0: " + Printable(refusal_);
    if (runner_->failure().empty()) return "SCRIPT FAIL 0: the run stopped before the script ended";
    // The runner says "NAME:LINE: what".
    const std::string& failure = runner_->failure();
    const std::string name = std::filesystem::path(options_.script).filename().string() + ":";
    return "SCRIPT FAIL " + Printable(failure.starts_with(name) ? failure.substr(name.size()) : failure);
}

// --frames, or --seconds in frames of the fixed step; -1 for no limit.
int64_t FrameLimit(const RunOptions& options) {
    if (options.seconds) return std::llround(*options.seconds / kFrameStep);
    return options.frames.value_or(-1);
}

WindowOptions WindowOptionsFor(const RunOptions& options, AppRun& run) {
    WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.title = run.identity().title;
    window.screenshotPath = options.screenshot;
    if (run.driven()) window.input = &run.input();
    window.trace = &run.trace();
    window.frames = FrameLimit(options);
    window.timePasses = options.passTimes;
    window.qualityFixed = options.quality.has_value();
    // A fixed-step run need not wait for the display; where the host calls the frames (a browser's
    // animation frames) the host paces them, and stops calling them while the page is hidden.
    window.pace = !platform::HostCallsFrames() && !run.hooks().frameStep;
    window.sleepWhileHidden = !platform::HostCallsFrames();
    window.reportPacing = options.stats;
    window.quality = options.quality.value_or(run.storedQuality());
    if (options.realTime && run.driven()) {
        // Drawing a few times a second keeps a software renderer from holding the frames behind the clock.
        window.paceSeconds = kFrameStep;
        window.fastForwardSeconds = 0.25;
    }
    // Fixed-step frames need not wait for the host's frames (a page's animation frames): on a software
    // renderer they would take several times the game time. A script or the bot sees the same frames either
    // way.
    if (platform::HostCallsFrames() && run.driven()) window.fastForwardSeconds = 0.02;
    return window;
}

// Where the host calls the frames (a browser's page is the window, and its main loop runs them): this returns
// once they are scheduled, and after the last one the run is taken down (the stored settings saved) and the
// process exits with its code, after the script's verdict line.
int RunInHost(const RunOptions& options, const AppHooks& given) {
    struct HostRun {
        AppRun app;
        std::unique_ptr<WindowRun> window;
    };
    auto* run = new HostRun{AppRun(options, given), nullptr};
    auto end = [run](int code) {
        code = run->app.Finish(code);
        if (std::string verdict = run->app.ScriptVerdict(code); !verdict.empty())
            std::cout << verdict << std::endl;
        run->window.reset();
        delete run;
        platform::ExitFromHost(code);
    };
    if (std::optional<int> code = run->app.Start()) {
        end(*code);
        return *code;
    }
    run->window =
        std::make_unique<WindowRun>(run->app.engine(), WindowOptionsFor(options, run->app), run->app.hooks());
    if (!run->window->Open()) {
        end(1);
        return 1;
    }
    platform::StartHostFrames(
        [run, first = true]() mutable {
            bool more = false;
            try {
                more = run->window->Frame();
            } catch (const std::exception& e) {
                if (!run->app.FrameFailed(e)) Log::Error(std::string("A frame failed: ") + e.what());
            }
            if (std::exchange(first, false)) platform::FirstFrameShown();
            return more;
        },
        [run, end] { end(run->window->Close()); });
    return 0;
}

}  // namespace

int RunApp(const RunOptions& options, const AppHooks& given) {
    if (platform::HostCallsFrames()) return RunInHost(options, given);
    AppRun run(options, given);
    if (std::optional<int> code = run.Start()) return *code;
    int code = 0;
    auto previous = std::signal(SIGINT, OnInterrupt);
    if (options.headless) {
        run.engine().SetInputSource(&run.input());
        try {
            RunHeadless(run.engine(), {kFrameStep, FrameLimit(options)}, run.hooks());
        } catch (const std::exception& e) {
            if (!run.FrameFailed(e)) throw;
        }
    } else {
        code = RunWindow(run.engine(), WindowOptionsFor(options, run), run.hooks());
    }
    std::signal(SIGINT, previous);
    return run.Finish(code);
}

}  // namespace fl
