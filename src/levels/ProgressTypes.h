#pragma once
// Registers the progress and scene-flow components (LevelProgressManager, MainMenu, SplashLoader).
namespace fl {

class TypeRegistry;

void RegisterProgressTypes(TypeRegistry& registry);

}  // namespace fl
