// bench_game: the game's frame, spike, load, start-up and memory figures as one table (docs/performance.md
// lists them with their targets). Run a release build: `make bench`, or build/release/bench/game/bench_game.
#include <cstdio>

#include "GameBench.h"

int main() {
    std::printf("figure / value / target / what produced it\n");
    fl::bench::PrintRows("Frame cost, headless, 1,000 frames of a level at 1/60 s", fl::bench::FrameCost());
    fl::bench::PrintRows("Spikes and scene loads", fl::bench::Spikes());
    fl::bench::PrintRows("Start-up and memory", fl::bench::Startup());
    return 0;
}
