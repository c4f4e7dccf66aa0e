// Spikes: the longest frame of work while the win celebration runs (the Castle's show, ten coins flying in
// over about 2.3 s, each landing saving the wallet) and in the frames after a scene load (the load's own
// frame is the scene load time, reported apart). Targets: under 4 ms of frame work; a level loads in under
// 30 ms.
#include <algorithm>
#include <cstdio>

#include "GameBench.h"
#include "economy/CoinWinEffect.h"

namespace fl::bench {

std::vector<Row> Spikes() {
    std::vector<Row> rows;
    const std::string command = "build/release/bench/game/bench_game";
    {
        BenchGame game;
        if (!game.LoadScene(2)) return rows;
        game.StartPlay();
        game.FillBoard(30);
        for (int i = 0; i < 4 * 60; ++i)
            game.Frame();
        // Two Keeps that touch: their merge makes the Castle, which wins Level 1.
        game.Spawn("pieces/keep", {-0.8f, 0.85f, 0.0f});
        game.Spawn("pieces/keep", {0.8f, 0.85f, 0.0f});
        CoinWinEffect* win = game.engine.FindObjectOfType<CoinWinEffect>();
        double worst = 0;
        int frames = 0, after = -1;
        while (win && frames < 20 * 60 && after < 60) {
            worst = std::max(worst, game.Frame());
            ++frames;
            if (after >= 0 || win->winPanelShown()) ++after;
        }
        char value[64];
        std::snprintf(value, sizeof value, "max %s over %d frames", Ms(worst).c_str(), frames);
        rows.push_back({"win celebration (merge to win panel + 1 s)",
                        after >= 0 ? value : "win panel never shown", "< 4 ms", command});
    }
    {
        BenchGame game;
        if (!game.LoadScene(1)) return rows;
        std::vector<double> loads;
        double worstAfter = 0;
        for (int scene : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}) {
            if (Status s = game.engine.LoadScene(scene); !s.ok()) {
                std::fprintf(stderr, "bench: scene %d: %s\n", scene, s.message().c_str());
                return rows;
            }
            loads.push_back(game.Frame());  // the frame that ends with the load
            if (game.engine.activeScene().buildIndex() != scene) {
                std::fprintf(stderr, "bench: scene %d did not load\n", scene);
                return rows;
            }
            for (int i = 0; i < 120; ++i)
                worstAfter = std::max(worstAfter, game.Frame());
        }
        std::vector<double> levels(loads.begin(), loads.end() - 1);
        std::sort(levels.begin(), levels.end());
        rows.push_back({"level scene load (its frame), median / max of 10",
                        Ms(levels[levels.size() / 2]) + " / " + Ms(levels.back()), "< 30 ms", command});
        rows.push_back({"menu scene load (its frame)", Ms(loads.back()), "", command});
        rows.push_back({"frames after a scene load, max over 120 x 11", Ms(worstAfter), "< 4 ms", command});
    }
    return rows;
}

}  // namespace fl::bench
