#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLookTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
