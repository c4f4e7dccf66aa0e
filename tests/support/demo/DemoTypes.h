#pragma once
namespace fl {

class TypeRegistry;

// The demo scene's components.
void RegisterDemoTypes(TypeRegistry& registry);

}  // namespace fl
