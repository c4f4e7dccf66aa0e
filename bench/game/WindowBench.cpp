// The drawn frame in the window at each quality tier (run it under a display: `xvfb-run -a`, and on the
// software renderer as docs/performance.md says): Level 1 in play with 50 pieces that do not merge
// (FillBoard), then the menu and each of the ten levels. In each scene, 3 s of game time after the objective
// panel closed (after the load, on the menu), the next 240 frames are timed from the start of their engine
// frame to the end of their swap, on the fixed 1/60 s step. One window for all of them, so Auto judges each
// scene load as it does in the game. With --pass-times each scene's row adds the median of every pass.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameBench.h"
#include "ads/Age.h"
#include "levels/LevelManager.h"
#include "platform/app/Window.h"
#include "platform/render/RenderService.h"
#include "platform/store/Prefs.h"

namespace fl::bench {
namespace {

constexpr int kSettleFrames = 180;  // 3 s at the fixed step
constexpr int kTimedFrames = 240;

// The command line's word for the choice.
const char* ParseName(QualityChoice choice) {
    return choice == QualityChoice::Auto ? "auto" : choice == QualityChoice::High ? "high" : "low";
}

struct SceneRun {
    std::string name;
    int index;
    int pieces;
};

}  // namespace

std::vector<Row> WindowFrames(QualityChoice quality, bool boardOnly, bool passTimes) {
    std::vector<Row> rows;
    BenchGame game;
    Prefs::SetInt(Age::AgeKey, 30);  // no age prompt over the menu
    WindowOptions options;
    options.quality = quality;
    options.qualityFixed = quality != QualityChoice::Auto;
    options.timePasses = passTimes;
    options.pace = false;  // frames on the fixed step, timed back to back
    FrameHooks hooks;
    hooks.frameStep = [](float) { return kStep; };
    WindowRun window(game.engine, options, hooks);
    if (!window.Open()) return {{"window", "did not open", "", ""}};
    RenderService* render = game.engine.GetService<RenderService>();
    std::string command =
        std::string("bench_game window ") + ParseName(quality) + (boardOnly ? " board" : "");

    std::vector<SceneRun> scenes = {{"Level 1, 50 pieces", 2, 50}};
    if (!boardOnly) scenes.push_back({"menu", 1, 0});
    for (int level = 1; level <= (boardOnly ? 0 : 10); ++level)
        scenes.push_back({"Level " + std::to_string(level), level + 1, 0});
    for (const SceneRun& scene : scenes) {
        if (!game.engine.LoadSceneNow(scene.index).ok() || !window.Frame()) {
            rows.push_back({scene.name, "did not load", "", command});
            continue;
        }
        if (LevelManager::Instance) LevelManager::Instance->CloseObjectivePanel();
        if (scene.pieces) game.FillBoard(scene.pieces);
        for (int i = 0; i < kSettleFrames; ++i)
            window.Frame();
        FrameStats frames;
        PassTable passes;
        for (int i = 0; i < kTimedFrames; ++i) {
            Clock::time_point start = Clock::now();
            render->RedrawNext();  // each timed frame drawn, though the scene may stand still
            window.Frame();
            frames.Add(std::chrono::duration<double>(Clock::now() - start).count());
            passes.Add(render->lastFrame().stats.passes);
        }
        FrameSummary s = frames.Summarise();
        char value[96];
        std::snprintf(value, sizeof value, "%.1f / %.1f ms, drawn at %s", s.medianMs, s.p99Ms,
                      QualityName(render->quality()));
        rows.push_back({scene.name + ": median / p99", value, "median <= 16.7 ms", command});
        if (passTimes) rows.push_back({"  " + passes.Summary(), "", "", ""});
    }
    char rss[32];
    std::snprintf(rss, sizeof rss, "%.1f MB", static_cast<double>(PeakResidentKb()) / 1024.0);
    rows.push_back({"peak resident memory of the process", rss, "Low: <= 120 MB", command});
    window.Close();
    return rows;
}

}  // namespace fl::bench
