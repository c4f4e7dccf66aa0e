#pragma once
// Registers this folder's components (the HUD and panels beyond their rules) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterHudTypes(TypeRegistry& registry);

}  // namespace fl
