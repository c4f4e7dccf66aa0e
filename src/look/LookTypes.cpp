#include "look/LookTypes.h"

#include "look/DangerHatch.h"
#include "look/DangerLinePulse.h"
#include "look/MergeStaging.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLookTypes(TypeRegistry& registry) {
    registry.Register<DangerLinePulse>("DangerLinePulse");
    registry.Register<DangerHatch>("DangerHatch");
    registry.Register<MergeStaging>("MergeStaging");
}

}  // namespace fl
