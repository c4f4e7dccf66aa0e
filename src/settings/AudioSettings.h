#pragma once
// The player's two sound switches in stored settings: "MusicOn" and "SoundOn" (StoredSwitch.h: 1 on, 0 off,
// on when never set or unreadable).
#include "settings/StoredSwitch.h"

#include "game/StoredKeys.h"

namespace fl {

class AudioSettings {
  public:
    static constexpr const char* MusicOnKey = StoredKeys::MusicOn;
    static constexpr const char* SoundOnKey = StoredKeys::SoundOn;

    static bool MusicOn() { return ReadStoredSwitch(MusicOnKey); }
    static bool SoundOn() { return ReadStoredSwitch(SoundOnKey); }
    static void SetMusicOn(bool on) { WriteStoredSwitch(MusicOnKey, on); }
    static void SetSoundOn(bool on) { WriteStoredSwitch(SoundOnKey, on); }
};

}  // namespace fl
