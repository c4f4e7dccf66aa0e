#pragma once
// Registers this folder's components (the sound manager) with the field registry.
namespace fl {

class TypeRegistry;

void RegisterAudioGameTypes(TypeRegistry& registry);

}  // namespace fl
