#pragma once
// A player's on/off switch in stored settings: 1 for on and 0 for off, on when never set. A stored value that
// is neither (a damaged or hand-edited file) reads as on, with a warning, so a bad file can never switch a
// feature off without the player knowing why.
#include <string_view>

namespace fl {

bool ReadStoredSwitch(std::string_view key);
// Stores the switch and saves at once: a choice made just before the app is killed is kept.
void WriteStoredSwitch(std::string_view key, bool on);

}  // namespace fl
