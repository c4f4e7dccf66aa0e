#pragma once
// The player's switches for what a merge does to the screen and the hand: "ShakeOn" (the camera's short
// shake) and "VibrationOn" (the pulse), stored as StoredSwitch.h says (1 on, 0 off, on when never set).
#include "game/StoredKeys.h"
#include "settings/StoredSwitch.h"

namespace fl {

class FeelSettings {
  public:
    static constexpr const char* ShakeOnKey = StoredKeys::ShakeOn;
    static constexpr const char* VibrationOnKey = StoredKeys::VibrationOn;

    static bool ShakeOn() { return ReadStoredSwitch(ShakeOnKey); }
    static bool VibrationOn() { return ReadStoredSwitch(VibrationOnKey); }
    static void SetShakeOn(bool on) { WriteStoredSwitch(ShakeOnKey, on); }
    static void SetVibrationOn(bool on) { WriteStoredSwitch(VibrationOnKey, on); }
};

}  // namespace fl
