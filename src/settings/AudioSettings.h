#pragma once
// The player's two sound switches in stored settings: "MusicOn" and "SoundOn", 1 for on and 0 for off, on
// when never set. A stored value that is neither (a damaged or hand-edited file) reads as on, with a warning,
// so a bad file can never leave a player without sound and no idea why.
#include <string_view>

#include "game/StoredKeys.h"

namespace fl {

class AudioSettings {
  public:
    static constexpr const char* MusicOnKey = StoredKeys::MusicOn;
    static constexpr const char* SoundOnKey = StoredKeys::SoundOn;

    static bool MusicOn() { return Read(MusicOnKey); }
    static bool SoundOn() { return Read(SoundOnKey); }
    // Stores the switch and saves at once: a choice made just before the app is killed is kept.
    static void SetMusicOn(bool on) { Write(MusicOnKey, on); }
    static void SetSoundOn(bool on) { Write(SoundOnKey, on); }

  private:
    static bool Read(std::string_view key);
    static void Write(std::string_view key, bool on);
};

}  // namespace fl
