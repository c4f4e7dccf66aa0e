#pragma once
// Registers this folder's components (the coin wallet, the win celebration and the power-ups) with the field
// registry.
namespace fl {

class TypeRegistry;

void RegisterEconomyTypes(TypeRegistry& registry);

}  // namespace fl
