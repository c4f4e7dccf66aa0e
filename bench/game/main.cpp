// bench_game: the game's frame, spike, load, start-up and memory figures as one table (docs/performance.md
// lists them with their targets). Run a release build: `make bench`, or build/release/bench/game/bench_game.
// One section alone (to profile it): bench_game frames | spikes | startup. The browser's bench page
// (make bench-web) runs the frames section alone: the others time whole processes. The drawn frame in a
// window, which needs a display and is not part of the default run: bench_game window auto|high|low [board]
// [--pass-times] (board: Level 1 with 50 pieces alone); bench_game window auto|high|low play: the bot
// playing on the clock, and the screen at rest.
#include <cstdio>
#include <optional>
#include <string_view>

#include "GameBench.h"

int main(int argc, char** argv) {
    std::string_view only = argc > 1 ? argv[1] : "";
#ifndef FL_BENCH_FRAMES_ONLY
    if (only == "window") {
        std::optional<fl::QualityChoice> quality = fl::ParseQualityChoice(argc > 2 ? argv[2] : "");
        bool passTimes = false, boardOnly = false, play = false, known = quality.has_value();
        for (int i = 3; i < argc; ++i) {
            std::string_view arg = argv[i];
            passTimes = passTimes || arg == "--pass-times";
            boardOnly = boardOnly || arg == "board";
            play = play || arg == "play";
            known = known && (arg == "--pass-times" || arg == "board" || arg == "play");
        }
        if (known && play) {
            fl::bench::PrintRows("The window as a player has it", fl::bench::WindowPlay(*quality));
            return 0;
        }
        if (known) {
            fl::bench::PrintRows("The drawn frame in the window",
                                 fl::bench::WindowFrames(*quality, boardOnly, passTimes));
            return 0;
        }
    }
#endif
    if (!only.empty() && only != "frames" && only != "spikes" && only != "startup") {
        std::fprintf(stderr,
                     "usage: bench_game [frames | spikes | startup | window auto|high|low [board | play] "
                     "[--pass-times]]\n");
        return 2;
    }
    auto wanted = [&](std::string_view section) { return only.empty() || only == section; };
    std::printf("figure / value / target / what produced it\n");
    if (wanted("frames"))
        fl::bench::PrintRows("Frame cost, headless, 1,000 frames of a level at 1/60 s",
                             fl::bench::FrameCost());
#ifndef FL_BENCH_FRAMES_ONLY
    if (wanted("spikes")) fl::bench::PrintRows("Spikes and scene loads", fl::bench::Spikes());
    if (wanted("startup")) fl::bench::PrintRows("Start-up and memory", fl::bench::Startup());
#endif
    return 0;
}
