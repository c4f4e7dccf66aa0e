#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterHudTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
