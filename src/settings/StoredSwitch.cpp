/*
 * Maps a Prefs integer to a bool and back.
 */
#include "settings/StoredSwitch.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"

namespace fl {

bool ReadStoredSwitch(std::string_view key) {
    // The default of 1 lets a key never set pass the check below, so it gives no warning.
    const int stored = Prefs::GetInt(key, 1);
    if (stored == 0 || stored == 1) return stored == 1;
    Log::Warning("Stored setting " + std::string(key) + " is " + ToText(stored) +
                 ", not 1 or 0; it is read as 1 (on).");
    return true;
}

void WriteStoredSwitch(std::string_view key, bool on) {
    Prefs::SetInt(key, on ? 1 : 0);
    Prefs::Save();
}

}  // namespace fl
