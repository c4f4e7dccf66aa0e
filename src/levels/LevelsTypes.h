#pragma once
// Registers this folder's components (the level rules, the move counter, the progress and the scene flow)
// with the field registry.
namespace fl {

class TypeRegistry;

void RegisterLevelsTypes(TypeRegistry& registry);

}  // namespace fl
