#pragma once
// Every key the game keeps in stored settings, in one place: a reader sees at a glance what a save holds, and
// two components cannot pick one name for different things. The classes' own constants
// (ScoreManager::CoinsKey, Age::AgeKey, ...) are defined from these. A new key goes here, in its subsystem's
// group, with what it holds and what reads as its default.
//
// A key's text is part of the saved data: renaming a shipped key loses every player's value.
#include <string>

namespace fl::StoredKeys {

// Levels and progress: the scene number of the level Play opens (absent: 2, level 1).
inline constexpr const char* LevelIndex = "GAME_LEVEL_INDEX";

// Each level's best results, one key a measure and level number n (1 to 10); absent until the level is won.
inline std::string LevelStars(int n) {  // 0 to 3, the most stars won
    return "LEVEL_STARS_" + std::to_string(n);
}
inline std::string LevelBestTime(int n) {  // whole seconds of the fastest win
    return "LEVEL_BEST_TIME_" + std::to_string(n);
}
inline std::string LevelBestMoves(int n) {  // the most moves left at a win
    return "LEVEL_BEST_MOVES_" + std::to_string(n);
}
inline constexpr const char* LevelFurthest = "LEVEL_FURTHEST";  // the highest level number won (absent: 0)

// Endless: the highest score (absent: 0; never lowered) and how many games the danger zone ended (absent: 0).
inline constexpr const char* EndlessBest = "ENDLESS_BEST";
inline constexpr const char* EndlessPlays = "ENDLESS_PLAYS";

// Daily: the date of the last daily level won, as the number YYYYMMDD (absent: none yet), and the run of
// consecutive days won up to it (absent: 0).
inline constexpr const char* DailyLastWon = "DAILY_LAST_WON";
inline constexpr const char* DailyStreak = "DAILY_STREAK";

// Coins and power-ups: the coin balance (absent: 0).
inline constexpr const char* CoinsTotal = "GAME_COINS_TOTAL";

// Ads: the age confirmed at the first-run prompt, in whole years; its presence means the prompt was passed.
inline constexpr const char* UserAge = "UserAge";

// First-run guides: stored once the guide has done its job (absent: not yet).
inline constexpr const char* ThrowGuideDone = "GUIDE_DONE";         // the hand that shows a throw
inline constexpr const char* DangerHintDone = "GUIDE_DANGER_DONE";  // the line under the first countdown

// The player's settings: 1 on, 0 off (absent: on).
inline constexpr const char* MusicOn = "MusicOn";
inline constexpr const char* SoundOn = "SoundOn";
inline constexpr const char* ShakeOn = "ShakeOn";
inline constexpr const char* VibrationOn = "VibrationOn";
// The renderer's quality tier: 0 Auto, 1 High, 2 Low (absent: Auto). Auto's own pick is never stored.
inline constexpr const char* GraphicsQuality = "GraphicsQuality";

}  // namespace fl::StoredKeys
