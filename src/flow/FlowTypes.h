#pragma once
// Registers this folder's components (the game manager and the boundary watch) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterFlowTypes(TypeRegistry& registry);

}  // namespace fl
