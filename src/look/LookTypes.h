#pragma once
// Registers this folder's components (how the world shows the play state) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterLookTypes(TypeRegistry& registry);

}  // namespace fl
