/*
 * Refuses each read and write alike and sets `why`, so a caller can tell this from a key that is
 * absent.
 */
#include "platform/app/StoredSettings.h"

namespace fl {

std::optional<int> StoredSettings::Get(const std::string& key, std::string& why) {
    (void)key;
    why = "the stored settings are not built in";
    return std::nullopt;
}

bool StoredSettings::Set(const std::string& key, int value, std::string& why) {
    (void)key;
    (void)value;
    why = "the stored settings are not built in";
    return false;
}

}  // namespace fl
