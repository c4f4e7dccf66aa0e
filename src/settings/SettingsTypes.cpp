/*
 * Enters the settings panel in the type registry under the name "SettingsPanel".
 */
#include "settings/SettingsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "settings/SettingsPanel.h"

namespace fl {

void RegisterSettingsTypes(TypeRegistry& registry) {
    registry.Register<SettingsPanel>("SettingsPanel");
}

}  // namespace fl
