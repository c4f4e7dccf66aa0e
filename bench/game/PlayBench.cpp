// The window as a player has it (run it under a display: `xvfb-run -a`, and on the software renderer as
// docs/performance.md says): the bot plays Levels 1 and 5 at a person's pace for 60 s of wall time each, on
// the clock (no fixed step) with the frames paced to the display; then the screen at rest: the menu for 10 s,
// the pause panel over Level 1 for 10 s, and the window hidden for 10 s. For play: the drawn frame's median,
// 99th percentile and worst (from the start of its engine frame to the end of its swap), leaving out each
// scene's first 30 drawn frames; for all: frames drawn per wall second, and the process's CPU seconds (every
// thread's, the software renderer's included) per wall second.
#include <sys/resource.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameBench.h"
#include "ads/Age.h"
#include "autoplay/AutoplayBot.h"
#include "flow/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Window.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderService.h"
#include "platform/store/Prefs.h"

namespace fl::bench {
namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

double WallSeconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Frames for `seconds` of wall time: frames drawn per second and CPU seconds per wall second.
struct Span {
    double wall = 0, cpu = 0;
    int64_t drawn = 0;
    std::string Rate() const {
        char v[96];
        std::snprintf(v, sizeof v, "%.1f drawn/s, %.3f CPU s/s", static_cast<double>(drawn) / wall,
                      cpu / wall);
        return v;
    }
};

}  // namespace

std::vector<Row> WindowPlay(QualityChoice quality) {
    std::vector<Row> rows;
    BenchGame game;
    Prefs::SetInt(Age::AgeKey, 30);  // no age prompt over the menu
    ScriptedInput input;
    AutoplaySettings settings;
    settings.levels = 1000;  // the clock ends each level's run
    std::unique_ptr<Autoplayer> bot = MakeAutoplayBot(game.engine, input, settings, RunOptions{});
    bool playing = false;
    WindowOptions options;
    options.quality = quality;
    options.qualityFixed = quality != QualityChoice::Auto;
    options.input = &input;
    FrameHooks hooks;
    hooks.beforeFrame = [&](Engine&) { return !playing || bot->BeforeFrame(); };
    hooks.afterFrame = [&](Engine&) {
        if (playing) bot->AfterFrame();
    };
    WindowRun window(game.engine, options, hooks);
    if (!window.Open()) return {{"window", "did not open", "", ""}};
    RenderService* render = game.engine.GetService<RenderService>();
    const std::string command = std::string("bench_game window ") +
                                (quality == QualityChoice::Auto   ? "auto"
                                 : quality == QualityChoice::High ? "high"
                                                                  : "low") +
                                " play";

    // Runs frames for `seconds`; `each` after every frame.
    auto runFor = [&](double seconds, auto each) {
        Span span;
        int64_t drawnBefore = render->framesDrawn();
        double wall0 = WallSeconds(), cpu0 = CpuSeconds();
        while (WallSeconds() - wall0 < seconds) {
            if (!window.Frame()) break;
            each();
        }
        span.wall = WallSeconds() - wall0;
        span.cpu = CpuSeconds() - cpu0;
        span.drawn = render->framesDrawn() - drawnBefore;
        return span;
    };

    struct Level {
        const char* name;
        int scene;
    };
    for (Level level : {Level{"Level 1", 2}, Level{"Level 5", 6}}) {
        if (!game.engine.LoadSceneNow(level.scene).ok()) {
            rows.push_back({level.name, "did not load", "", command});
            continue;
        }
        playing = true;
        FrameStats frames;
        const Scene* scene = nullptr;
        int drawnInScene = 0;
        Span span = runFor(60.0, [&] {
            if (&game.engine.activeScene() != scene) {
                scene = &game.engine.activeScene();
                drawnInScene = 0;
            }
            if (render->drewLastFrame() && ++drawnInScene > 30)
                frames.Add(render->lastFrame().stats.passes.frame / 1000.0);
        });
        playing = false;
        FrameSummary s = frames.Summarise();
        char value[128];
        std::snprintf(value, sizeof value, "%.1f / %.1f / %.1f ms, drawn at %s", s.medianMs, s.p99Ms, s.maxMs,
                      QualityName(render->quality()));
        rows.push_back({std::string(level.name) + " played: drawn frame median / p99 / worst", value,
                        "<= 16.7 / 20 / 33 ms", command});
        rows.push_back(
            {std::string(level.name) + " played: pace and cost", span.Rate(), "<= 61 drawn/s", command});
    }

    if (game.engine.LoadSceneNow(1).ok()) {
        runFor(2.0, [] {});  // the menu's entrance
        rows.push_back({"menu at rest, 10 s", runFor(10.0, [] {}).Rate(), "<= 0.05 CPU s/s", command});
    }
    if (game.engine.LoadSceneNow(2).ok()) {
        if (LevelManager::Instance) LevelManager::Instance->CloseObjectivePanel();
        runFor(1.0, [] {});
        if (GameManager* manager = GameManager::Instance.get()) manager->PauseGame();
        runFor(2.0, [] {});  // the panel's entrance
        rows.push_back(
            {"pause panel over Level 1, 10 s", runFor(10.0, [] {}).Rate(), "<= 0.05 CPU s/s", command});
        PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
        rows.push_back({"window hidden, 10 s", runFor(10.0, [] {}).Rate(), "<= 0.01 CPU s/s", command});
        PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
        window.Frame();
    }
    window.Close();
    return rows;
}

}  // namespace fl::bench
