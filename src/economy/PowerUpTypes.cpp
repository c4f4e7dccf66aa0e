/*
 * Ties the name string "PowerUpManager" to the component class in the given registry.
 */
#include "economy/PowerUpTypes.h"

#include "economy/PowerUpManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterPowerUpTypes(TypeRegistry& registry) {
    registry.Register<PowerUpManager>("PowerUpManager");
}

}  // namespace fl
