#pragma once
// The game's sounds, made by our own synthesiser when first asked for (nothing is downloaded or shipped):
// every one-shot starts and ends in silence, and the tune is whole bars rendered around a loop, so it plays
// on with no seam. Levels are modest (peaks well below full scale) so overlapping effects do not clip.
#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"

namespace fl {

namespace game_sounds {
inline constexpr const char* kMergePop = "MergePop";
inline constexpr const char* kButtonClick = "ButtonClick";
inline constexpr const char* kCoinTick = "CoinTick";
inline constexpr const char* kWinFanfare = "WinFanfare";
inline constexpr const char* kBackgroundTune = "BackgroundTune";  // loops
}  // namespace game_sounds

// A soft upward "bloop". `pitch` scales its frequencies without changing its length (1.12 is about two
// semitones up), so each tier of piece can have its own.
AudioClip MakeMergePop(float pitch = 1.0f, std::string name = game_sounds::kMergePop);
AudioClip MakeButtonClick();
AudioClip MakeCoinTick();
AudioClip MakeWinFanfare();
AudioClip MakeBackgroundTune();

// The five sounds above under their names, made once per process and shared by every engine.
const std::vector<ClipHandle>& GameSounds();

}  // namespace fl
