#include "game/GameTypes.h"
#include "levels/ProgressTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLevelsTypes(TypeRegistry& registry) {
    RegisterProgressTypes(registry);
}

}  // namespace fl
