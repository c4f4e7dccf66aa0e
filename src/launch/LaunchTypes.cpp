#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLaunchTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
