#pragma once
// Registers this folder's components (the piece queue and the slingshot) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterLaunchTypes(TypeRegistry& registry);

}  // namespace fl
