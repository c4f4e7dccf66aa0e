#pragma once
// The game's sounds, made by our own synthesiser (nothing is downloaded or shipped): every one-shot starts
// and ends in silence, and the tune is whole bars rendered around a loop, so it plays on with no seam.
// Levels are modest (peaks well below full scale) so overlapping effects do not clip.
#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/ClipMaker.h"
#include "platform/core/StdCompat.h"  // <stop_token>

namespace fl {

namespace game_sounds {
inline constexpr const char* kMergePop = "MergePop";
inline constexpr const char* kButtonClick = "ButtonClick";
inline constexpr const char* kCoinTick = "CoinTick";
inline constexpr const char* kWinFanfare = "WinFanfare";
inline constexpr const char* kStarChime = "StarChime";
inline constexpr const char* kBackgroundTune = "BackgroundTune";  // loops
}  // namespace game_sounds

// A soft upward "bloop". `pitch` scales its frequencies without changing its length (1.12 is about two
// semitones up), so each tier of piece can have its own.
AudioClip MakeMergePop(float pitch = 1.0f, std::string name = game_sounds::kMergePop);
AudioClip MakeButtonClick();
AudioClip MakeCoinTick();
AudioClip MakeWinFanfare();
// A bright bell for each star of the win panel.
AudioClip MakeStarChime();
// The longest to make by far; with a stop requested it gives up between notes.
AudioClip MakeBackgroundTune(std::stop_token stop = {});

// The six sounds above under their names, made once per process on a worker thread (started by the first
// call) and shared by every engine: the effects first, as they are short and a press may want one at once,
// then the tune.
const ClipMaker& GameSoundMaker();
// All six, waiting for them to be made. For tests and tools; the game takes them from GameSoundMaker.
const std::vector<ClipHandle>& GameSounds();

}  // namespace fl
