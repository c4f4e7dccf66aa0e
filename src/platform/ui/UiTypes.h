#pragma once
// Registers the UI's component types and their designer fields.
namespace fl {

class TypeRegistry;

void RegisterUiTypes(TypeRegistry& registry);

}  // namespace fl
