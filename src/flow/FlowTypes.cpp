#include "flow/FlowTypes.h"

#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterFlowTypes(TypeRegistry& registry) {
    registry.Register<GameManager>("GameManager");
    registry.Register<GameBoundary>("GameBoundary");
}

}  // namespace fl
