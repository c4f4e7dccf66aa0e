#pragma once
// LevelResults: the best results of each level in stored settings, one key a measure and level (n = level
// number, 1 to 10):
//
//   "LEVEL_STARS_<n>"       0 to 3, the most stars won; never lowered
//   "LEVEL_BEST_TIME_<n>"   whole seconds of the fastest win
//   "LEVEL_BEST_MOVES_<n>"  the most moves left at a win (levels with a move budget only)
//   "LEVEL_FURTHEST"        the highest level number won
//
// A win is written and flushed in one call, as the coins are, so a game killed right after it keeps it.
// Values a damaged or edited store holds out of range read as absent.
#include <optional>
#include <string>

#include "game/StoredKeys.h"

namespace fl {

struct LevelWin {
    int level = 0;                 // 1 to 10
    int stars = 1;                 // 1 to 3
    int seconds = 0;               // whole seconds of play
    std::optional<int> movesLeft;  // only on a level with a move budget
};

// What a win left in the store: the bests after it and whether it beat the one before on the level's measure.
struct LevelRecord {
    int stars = 0;
    std::optional<int> bestSeconds;
    std::optional<int> bestMoves;
    bool newBest = false;
};

class LevelResults {
  public:
    static constexpr int LevelCount = 10;

    static std::string StarsKey(int level);
    static std::string BestTimeKey(int level);
    static std::string BestMovesKey(int level);
    static constexpr const char* FurthestKey = StoredKeys::LevelFurthest;

    // The stored results of one level (stars 0 and no bests when it was never won).
    static LevelRecord Read(int level);
    // The highest level number won, 0 before the first win.
    static int Furthest();
    // Stores a win, keeping the better of it and what was stored; `timed` picks the measure of "new best"
    // (the time on a timed level, the moves left otherwise). A level outside 1 to 10 stores nothing.
    static LevelRecord Record(const LevelWin& win, bool timed);
    // Deletes every key above (Start over).
    static void Clear();
};

}  // namespace fl
