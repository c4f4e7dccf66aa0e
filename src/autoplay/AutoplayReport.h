#pragma once
// What an autoplay run reports: one line per finished level and a last line
// "bot: N levels, W won, L lost, E errors". An error is a frame that threw or an error-level log line that
// is not one of the game's expected messages (the Appodeal channel's informational lines, which it logs at
// error level, and the ad networks' load and show failures, which the game handles).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LevelOutcome { Won, LostOnTime, LostOnMoves, LostOnCountdown, Skipped, Unfinished };
const char* OutcomeText(LevelOutcome outcome);

struct LevelResult {
    int scene = -1;
    std::string title;  // "LEVEL 3"
    LevelOutcome outcome = LevelOutcome::Unfinished;
    int throws = 0;
    int merges = 0;
    int winPieces = 0;
    int winPiecesRequired = 0;
    double seconds = 0.0;  // game time from the first frame of play to the end
    int smashes = 0, swaps = 0, freeDrops = 0;
    int continues = 0;  // losses played on after a rewarded Continue (one an attempt)
    // On an endless board: the score it ended with, the stored best after it and whether it beat the best.
    std::optional<int> score;
    int best = 0;
    bool newBest = false;
};

std::string FormatLevelLine(const LevelResult& r);

struct RunTotals {
    int levels = 0, won = 0, lost = 0, skipped = 0, errors = 0;
};
RunTotals Totals(const std::vector<LevelResult>& results, int errors);
std::string FormatTotals(const RunTotals& t);

// Whether an error-level line is one of the game's expected messages.
bool ExpectedErrorLine(std::string_view text);

}  // namespace fl
