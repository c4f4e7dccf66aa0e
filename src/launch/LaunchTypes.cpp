#include "launch/LaunchTypes.h"

#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLaunchTypes(TypeRegistry& registry) {
    registry.Register<BallSpawner>("BallSpawner");
    registry.Register<SlingshotNoRigidbody>("SlingshotNoRigidbody");
}

}  // namespace fl
