#include "merge/MergeTypes.h"

#include "merge/MergeCombo.h"
#include "merge/MergeOnContact.h"
#include "merge/ObjectiveBuildingAnimator.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterMergeTypes(TypeRegistry& registry) {
    registry.Register<MergeCombo>("MergeCombo");
    registry.Register<MergeOnContact>("MergeOnContact");
    registry.Register<ObjectiveBuildingAnimator>("ObjectiveBuildingAnimator");
}

}  // namespace fl
