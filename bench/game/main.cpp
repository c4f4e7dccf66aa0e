// bench_game: the game's frame, spike, load, start-up and memory figures as one table (docs/performance.md
// lists them with their targets). Run a release build: `make bench`, or build/release/bench/game/bench_game.
// One section alone (to profile it): bench_game frames | spikes | startup. The browser's bench page
// (make bench-web) runs the frames section alone: the others time whole processes.
#include <cstdio>
#include <string_view>

#include "GameBench.h"

int main(int argc, char** argv) {
    std::string_view only = argc > 1 ? argv[1] : "";
    if (!only.empty() && only != "frames" && only != "spikes" && only != "startup") {
        std::fprintf(stderr, "usage: bench_game [frames | spikes | startup]\n");
        return 2;
    }
    auto wanted = [&](std::string_view section) { return only.empty() || only == section; };
    std::printf("figure / value / target / what produced it\n");
    if (wanted("frames"))
        fl::bench::PrintRows("Frame cost, headless, 1,000 frames of a level at 1/60 s",
                             fl::bench::FrameCost());
#ifndef __EMSCRIPTEN__
    if (wanted("spikes")) fl::bench::PrintRows("Spikes and scene loads", fl::bench::Spikes());
    if (wanted("startup")) fl::bench::PrintRows("Start-up and memory", fl::bench::Startup());
#endif
    return 0;
}
