#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLevelsTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
