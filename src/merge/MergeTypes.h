#pragma once
// Registers this folder's components (merging on contact and the objective building animator) with the field
// registry.
namespace fl {

class TypeRegistry;

void RegisterMergeTypes(TypeRegistry& registry);

}  // namespace fl
