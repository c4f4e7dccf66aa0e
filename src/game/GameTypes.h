#pragma once
// Registration of the game's component types with the field registry, folder by folder.
//
// Start order between types (components of a lower order start first, then by creation):
//   GameManager      -100  clears the play-state flags and resumes play
//   LevelManager      -50  then pauses the new level behind its objective panel
//   everything else     0
namespace fl {

class TypeRegistry;

void RegisterFlowTypes(TypeRegistry& registry);
void RegisterLaunchTypes(TypeRegistry& registry);
void RegisterMergeTypes(TypeRegistry& registry);
void RegisterLevelsTypes(TypeRegistry& registry);
void RegisterEconomyTypes(TypeRegistry& registry);
void RegisterAdsTypes(TypeRegistry& registry);
void RegisterAudioGameTypes(TypeRegistry& registry);
void RegisterLookTypes(TypeRegistry& registry);      // how the world shows the play state
void RegisterHudTypes(TypeRegistry& registry);       // the HUD and panels beyond their rules
void RegisterSettingsTypes(TypeRegistry& registry);  // the player's own settings

// All of the above.
void RegisterGameTypes(TypeRegistry& registry);

}  // namespace fl
