#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterSettingsTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
