#include "autoplay/AutoplayReport.h"

#include <array>
#include <cstdio>
#include <string>

namespace fl {

const char* OutcomeText(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Won:
            return "won";
        case LevelOutcome::LostOnTime:
            return "lost on time";
        case LevelOutcome::LostOnMoves:
            return "lost on moves";
        case LevelOutcome::LostOnCountdown:
            return "lost on the countdown";
        case LevelOutcome::Skipped:
            return "skipped";
        case LevelOutcome::Unfinished:
            return "unfinished";
    }
    // Reached only by a value outside the enum, since each named outcome returns above.
    return "unfinished";
}

std::string FormatLevelLine(const LevelResult& r) {
    // The title is the level's data, of any length: only the figures go through the fixed buffer.
    char buf[256];
    std::snprintf(buf, sizeof buf, ": %d throws, %d merges, %d/%d win pieces, %.1f s", r.throws, r.merges,
                  r.winPieces, r.winPiecesRequired, r.seconds);
    std::string line =
        "bot: " + r.title + " (scene " + std::to_string(r.scene) + ") " + OutcomeText(r.outcome) + buf;
    if (r.smashes + r.swaps + r.freeDrops > 0) {
        std::snprintf(buf, sizeof buf, ", power-ups: %d smash, %d swap, %d free drop", r.smashes, r.swaps,
                      r.freeDrops);
        line += buf;
    }
    if (r.continues > 0) line += ", continued after a loss";
    if (r.score) {
        std::snprintf(buf, sizeof buf, ", score %d (best %d%s)", *r.score, r.best, r.newBest ? ", new" : "");
        line += buf;
    }
    return line;
}

RunTotals Totals(const std::vector<LevelResult>& results, int errors) {
    RunTotals t;
    t.errors = errors;
    for (const LevelResult& r : results) {
        // A level cut short counts in no column, so levels equals won + lost + skipped: a win, a
        // loss on time and an unfinished level give 2 levels, 1 won, 1 lost.
        if (r.outcome == LevelOutcome::Unfinished) continue;
        ++t.levels;
        if (r.outcome == LevelOutcome::Won)
            ++t.won;
        else if (r.outcome == LevelOutcome::Skipped)
            ++t.skipped;
        else
            ++t.lost;
    }
    return t;
}

std::string FormatTotals(const RunTotals& t) {
    std::string line = "bot: " + std::to_string(t.levels) + " levels, " + std::to_string(t.won) + " won, " +
                       std::to_string(t.lost) + " lost, ";
    if (t.skipped > 0) line += std::to_string(t.skipped) + " skipped, ";
    return line + std::to_string(t.errors) + " errors";
}

bool ExpectedErrorLine(std::string_view text) {
    // The Appodeal channel logs these purely informational lines at error level.
    static constexpr std::array<std::string_view, 10> exact = {
        "loading Start",
        "loading end",
        "interstatial Show",
        "interstatial load",
        "rewarded show",
        "rewarded load",
        "banner show",
        "load banner",
        // The AdMob channel, asked to show what has not loaded yet; the game goes on without the ad.
        "Interstitial ad is not ready yet.",
        "App open ad is not ready yet.",
    };
    // The networks' load and show failures, which the channels report and survive.
    static constexpr std::array<std::string_view, 2> contained = {
        " failed to load an ad with error : ",
        " failed to open full screen content with error : ",
    };
    // These must match in full, so "banner show" with anything added still counts as an error.
    for (std::string_view e : exact)
        if (text == e) return true;
    // These messages carry varying text around the fixed part, so a match anywhere in the line is
    // enough.
    for (std::string_view c : contained)
        if (text.find(c) != std::string_view::npos) return true;
    return false;
}

}  // namespace fl
