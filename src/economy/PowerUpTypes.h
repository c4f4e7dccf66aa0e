#pragma once
namespace fl {

class TypeRegistry;

// Registers PowerUpManager; called from RegisterEconomyTypes.
void RegisterPowerUpTypes(TypeRegistry& registry);

}  // namespace fl
