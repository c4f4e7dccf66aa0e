#include "platform/app/CommandLine.h"

#include "platform/app/FlagChecks.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace fl {
namespace {

// "WIDTHxHEIGHT", each from 64 to 8192 pixels: a size a window can be made at.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char end = 0;
    // The extra %c exists to catch trailing text: "540x960" converts two items and passes,
    // "540x960p" converts three and "540" one, and both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    // Written only after every check has passed, so a refused size leaves the caller's values as
    // they were.
    width = w;
    height = h;
    return true;
}

}  // namespace

CLI::Validator NumberAtLeast(int least, bool whole) {
    std::string bound = std::to_string(least);
    return CLI::Validator(
        [least, whole, bound](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            double v = std::strtod(begin, &end);
            if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
                return "\"" + text.substr(0, 200) + "\" is not a number";
            std::string shown = text.substr(0, 200);
            if (whole && v != std::floor(v)) return "\"" + shown + "\" is not a whole number";
            if (v < least) return shown + " is too small: it must be " + bound + " or more";
            return "";
        },
        whole ? "INT >= " + bound : "NUMBER >= " + bound);
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const AppHooks& hooks) {
    CommandLine result;
    RunOptions& o = result.options;
    CLI::App app{hooks.identity.about, hooks.identity.program};
    auto* headless =
        app.add_flag("--headless", o.headless, "Run without a window, GPU or audio, on a fixed 1/60 s step");
    app.add_option("--scene", o.scene, "Start at this scene: its number in the scene list, or a scene file");
    auto* seconds = app.add_option("--seconds", o.seconds, "Stop after this many seconds of frames")
                        ->check(NumberAtLeast(0, false));
    app.add_option("--frames", o.frames, "Stop after this many frames")
        ->check(NumberAtLeast(0, true))
        ->excludes(seconds);
    app.add_flag("--stats", o.stats, "Print frame count, frame work times and peak memory at exit");
    app.add_option("--seed", o.seed, "Seed of the shared random generator")->check(NumberAtLeast(0, true));
    app.add_option("--save-dir", o.saveDir, "Folder of the stored settings (default: the per-user folder)");
    app.add_option("--log-file", o.logFile, "Also write the log to this file");
    app.add_option("--script", o.script, "Play this playtest script; exit 1 at the first failed expectation")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (window only)");
    app.add_flag(
           "--real-time", o.realTime,
           "A script in the window plays its fixed steps no faster than the clock, as a player hears it")
        ->excludes(headless);
    app.add_option_function<std::string>(
           "--window",
           [&o](const std::string& size) {
               if (!ParseWindowSize(size, o.windowWidth, o.windowHeight))
                   throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT in pixels, such as 960x960");
           },
           "Open the window at WIDTHxHEIGHT pixels (default 540x960)")
        ->type_name("WxH");
    auto* autoplay =
        app.add_flag("--autoplay", o.autoplay,
                     "Let the bot play from the first scene on, through the pointer; exit 1 on an error");
    autoplay->excludes(app.get_option("--script"));
    if (hooks.addFlags) hooks.addFlags(app, *autoplay);
    app.add_option("--set", o.fieldSets,
                   "Set a designer field on every instance of its type, before its Awake (repeatable)")
        ->type_name("Type.field=VALUE")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                size_t eq = s.find('=');
                size_t dot = s.find('.');
                if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 ||
                    dot + 1 == eq)
                    return "expected Type.field=VALUE, such as Countdown.duration=30";
                return "";
            },
            ""))
        ->take_all()
        ->allow_extra_args(false);
    app.add_option(
           "--ad", o.adSettings,
           "Set a test ad network's setting: admob or appodeal, a setting such as fillRate (repeatable)")
        ->type_name("NETWORK:SETTING=VALUE")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                size_t colon = s.find(':'), eq = s.find('=');
                if (colon == std::string::npos || eq == std::string::npos || eq < colon + 2)
                    return "expected NETWORK:SETTING=VALUE, such as appodeal:failToShow=true";
                std::string network = s.substr(0, colon);
                if (network != "admob" && network != "appodeal")
                    return "the network is admob or appodeal, got " + network;
                return "";
            },
            ""))
        ->take_all()
        ->allow_extra_args(false);
    app.add_option_function<std::vector<std::string>>(
           "--shot-every",
           [&o](const std::vector<std::string>& args) {
               std::string seconds = args[0];
               if (!NumberAtLeast(0, false)(seconds).empty() || std::stod(seconds) <= 0)
                   throw CLI::ValidationError("--shot-every",
                                              "expected the seconds (more than 0) and a folder");
               o.shotEvery = std::stod(seconds);
               o.shotDir = args[1];
           },
           "Autoplay in the window: write a screenshot into DIR every S seconds of real time")
        ->expected(2)
        ->type_name("S DIR")
        ->needs(autoplay)
        ->excludes(headless);
    app.add_option_function<std::string>(
           "--quality",
           [&o](const std::string& text) {
               o.quality = ParseQualityChoice(text);
               if (!o.quality) throw CLI::ValidationError("--quality", "expected auto, high or low");
           },
           "Window: draw at this quality tier for this run, whatever the stored setting says")
        ->type_name("auto|high|low");
    app.add_flag("--pass-times", o.passTimes,
                 "Window: time each drawing pass (each ends with a glFinish) and print the medians at exit");
    app.add_flag("--verbose-startup", o.verboseStartup,
                 "Print how long each step of start-up took, up to the first frame, to stderr");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        int code = app.exit(e, out, err);
        result.exitNow = code == 0 ? 0 : 2;
        result.message = out.str() + err.str();
    }
    return result;
}

}  // namespace fl
