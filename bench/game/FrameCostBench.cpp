// Frame cost by board size: Level 1 in play with 0, 50, 100, 200 and 400 pieces on the board (named apart so
// that none merges, which keeps the count), 20 of them kept moving by a push whenever they come to rest.
// After the board has come down, 1,000 frames are timed: median, 99th percentile, and each part's share of
// the frame's work. Targets at 200 pieces: median under 1 ms, 99th percentile under 2 ms, growing no faster
// than the piece count. The 200-piece board is timed a second time with a drag held on the slingshot, so the
// trajectory preview runs every frame: it may add at most 0.1 ms to the median.
#include <algorithm>
#include <cstdio>
#include <random>

#include <glm/geometric.hpp>

#include "GameBench.h"
#include "flow/GameBoundary.h"
#include "launch/BallSpawner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace fl::bench {
namespace {

constexpr int kFrames = 1000;
constexpr int kMoving = 20;

std::string Percent(double part, double whole) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return buf;
}

// Presses on the waiting piece and pulls it back and a little aside; the pointer then stays held.
bool HoldDrag(BenchGame& game, ScriptedInput& input) {
    game.engine.SetInputSource(&input);
    BallSpawner* spawner = game.engine.FindObjectOfType<BallSpawner>();
    Camera* cam = Camera::main();
    if (!spawner || !spawner->currentBallInstance || !cam) return false;
    auto screen = [&](const glm::vec3& p) { return glm::vec2(cam->WorldToScreenPoint(p)); };
    input.Push(
        {.move = true, .to = screen(spawner->currentBallInstance->transform().position()), .press = true});
    game.Frame();
    input.Push({.move = true, .to = screen({0.4f, 4.0f, -9.3f})});
    game.Frame();
    return true;
}

}  // namespace

std::vector<Row> FrameCost() {
    std::vector<Row> rows;
    const std::string command = "build/release/bench/game/bench_game";
    double medianAt50 = 0, medianAt200 = 0;
    struct Run {
        int count;
        bool drag;
    };
    for (Run run :
         {Run{0, false}, Run{50, false}, Run{100, false}, Run{200, false}, Run{200, true}, Run{400, false}}) {
        int count = run.count;
        BenchGame game;
        ScriptedInput input;
        if (!game.LoadScene(2)) return rows;
        game.StartPlay();
        // The danger strip stays empty by construction; its countdown would freeze the level mid-measurement
        // if a pushed piece rolled in, so the watch is off.
        if (GameBoundary* boundary = game.engine.FindObjectOfType<GameBoundary>())
            boundary->SetEnabled(false);
        std::vector<Ref<GameObject>> pieces = game.FillBoard(count);
        for (int i = 0; i < 6 * 60; ++i)
            game.Frame();
        if (run.drag && !HoldDrag(game, input)) {
            rows.push_back({"200 pieces, a drag held", "no piece on the slingshot", "", command});
            continue;
        }

        std::mt19937 random(11);
        std::uniform_real_distribution<float> side(-2.5f, 2.5f);
        FrameStats stats;
        game.ResetPhases();
        double total = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int i = 0; i < std::min<int>(kMoving, static_cast<int>(pieces.size())); ++i) {
                Rigidbody* rb = pieces[static_cast<size_t>(i)]
                                    ? pieces[static_cast<size_t>(i)]->GetComponent<Rigidbody>()
                                    : nullptr;
                if (rb && glm::length(rb->velocity()) < 0.5f)
                    rb->SetVelocity({side(random), 3.0f, side(random)});
            }
            double t = game.Frame();
            stats.Add(t);
            total += t;
        }
        FrameSummary s = stats.Summarise();
        const PhaseTimes& p = game.phases();
        double other = total - p.physics - p.tweens - p.ui;
        if (count == 50) medianAt50 = s.medianMs;
        if (count == 200 && !run.drag) medianAt200 = s.medianMs;
        char value[96];
        std::snprintf(value, sizeof value, "median %.3f ms, p99 %.3f ms", s.medianMs, s.p99Ms);
        std::string target = count == 200 ? "< 1 ms, < 2 ms" : "";
        if (run.drag) {
            char extra[64];
            std::snprintf(extra, sizeof extra, "< 1 ms, < 2 ms; +%.3f ms (< 0.1)", s.medianMs - medianAt200);
            target = extra;
        }
        if (count == 400 && medianAt50 > 0) {
            char growth[48];
            std::snprintf(growth, sizeof growth, "x%.1f of 50 (x8 linear)", s.medianMs / medianAt50);
            target = growth;
        }
        rows.push_back({std::to_string(count) + (run.drag ? " pieces, a drag held" : " pieces"), value,
                        target, command});
        rows.push_back({"  shares: physics " + Percent(p.physics, total) + ", game and routines " +
                            Percent(other, total) + ", tweens " + Percent(p.tweens, total) + ", UI " +
                            Percent(p.ui, total),
                        "", "", ""});
    }
    return rows;
}

}  // namespace fl::bench
