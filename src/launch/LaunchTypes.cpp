/*
 * Enters the three launch components in the type registry, each under its class name as a string;
 * another component needs its own line.
 */
#include "launch/LaunchTypes.h"

#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "launch/TrajectoryPreview.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLaunchTypes(TypeRegistry& registry) {
    registry.Register<BallSpawner>("BallSpawner");
    registry.Register<SlingshotNoRigidbody>("SlingshotNoRigidbody");
    registry.Register<TrajectoryPreview>("TrajectoryPreview");
}

}  // namespace fl
