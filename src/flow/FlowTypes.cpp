#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterFlowTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
