#pragma once
// The window's haptics: SDL's haptic device (a phone's vibrator, a force-feedback pad) with its simple
// rumble, or else the first game controller's rumble. Opened once; a device without either stays silent.
#include <memory>

#include "platform/input/Haptics.h"

namespace fl {

// Never null: without a device the back end answers false to every pulse.
std::unique_ptr<HapticsBackend> OpenSdlHaptics();

}  // namespace fl
