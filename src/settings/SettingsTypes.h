#pragma once
// Registers this folder's components (the player's own settings) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterSettingsTypes(TypeRegistry& registry);

}  // namespace fl
