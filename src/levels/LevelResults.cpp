#include "levels/LevelResults.h"

#include <algorithm>
#include <limits>

#include "game/StoredKeys.h"
#include "platform/store/Prefs.h"

namespace fl {
namespace {

bool InRange(int level) {
    return level >= 1 && level <= LevelResults::LevelCount;
}

// A stored value, or none when absent or outside [min, max].
std::optional<int> ReadIn(const std::string& key, int min, int max) {
    // Asked first because GetInt would return `min` for a missing key, which would pass the range
    // test as a stored value.
    if (!Prefs::HasKey(key)) return std::nullopt;
    int v = Prefs::GetInt(key, min);
    if (v < min || v > max) return std::nullopt;
    return v;
}

// Used where a measure has no upper limit, so that only negative values are rejected.
constexpr int kMaxInt = std::numeric_limits<int>::max();

}  // namespace

std::string LevelResults::StarsKey(int level) {
    return StoredKeys::LevelStars(level);
}
std::string LevelResults::BestTimeKey(int level) {
    return StoredKeys::LevelBestTime(level);
}
std::string LevelResults::BestMovesKey(int level) {
    return StoredKeys::LevelBestMoves(level);
}

LevelRecord LevelResults::Read(int level) {
    LevelRecord r;
    if (!InRange(level)) return r;
    r.stars = ReadIn(StarsKey(level), 0, 3).value_or(0);
    r.bestSeconds = ReadIn(BestTimeKey(level), 0, kMaxInt);
    r.bestMoves = ReadIn(BestMovesKey(level), 0, kMaxInt);
    return r;
}

int LevelResults::Furthest() {
    return ReadIn(FurthestKey, 0, LevelCount).value_or(0);
}

LevelRecord LevelResults::Record(const LevelWin& win, bool timed) {
    if (!InRange(win.level)) return {};
    LevelRecord before = Read(win.level);
    LevelRecord after = before;
    after.stars = std::max(before.stars, std::clamp(win.stars, 0, 3));
    after.bestSeconds = std::min(before.bestSeconds.value_or(win.seconds), win.seconds);
    if (win.movesLeft) after.bestMoves = std::max(before.bestMoves.value_or(*win.movesLeft), *win.movesLeft);
    // Beating a best needs one to beat: a first win sets the bests without calling them new.
    after.newBest = timed ? before.bestSeconds && win.seconds < *before.bestSeconds
                          : before.bestMoves && win.movesLeft && *win.movesLeft > *before.bestMoves;

    // Written so that no other copy's better results are ever written over.
    Prefs::SetIntKeeping(StarsKey(win.level), after.stars, PrefsKeep::Highest);
    Prefs::SetIntKeeping(BestTimeKey(win.level), *after.bestSeconds, PrefsKeep::Lowest);
    if (after.bestMoves) Prefs::SetIntKeeping(BestMovesKey(win.level), *after.bestMoves, PrefsKeep::Highest);
    if (win.level > Furthest()) Prefs::SetIntKeeping(FurthestKey, win.level, PrefsKeep::Highest);
    Prefs::Save();
    return after;
}

// The next level to play is kept under LevelProgressManager's own key and is not touched here.
void LevelResults::Clear() {
    for (int level = 1; level <= LevelCount; ++level) {
        Prefs::DeleteKey(StarsKey(level));
        Prefs::DeleteKey(BestTimeKey(level));
        Prefs::DeleteKey(BestMovesKey(level));
    }
    Prefs::DeleteKey(FurthestKey);
}

}  // namespace fl
