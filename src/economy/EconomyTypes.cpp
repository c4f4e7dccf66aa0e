#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterEconomyTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
