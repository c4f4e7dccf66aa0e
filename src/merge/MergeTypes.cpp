#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterMergeTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
