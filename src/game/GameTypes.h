#pragma once
// All the game's component types, for whatever composes the game (the runner, tests, tools). Each folder
// declares and registers its own (flow/FlowTypes.h, ...); this only calls them in turn.
//
// Start order between types (components of a lower order start first, then by creation):
//   GameManager      -100  clears the play-state flags and resumes play
//   LevelManager      -50  then pauses the new level behind its objective panel
//   everything else     0
namespace fl {

class TypeRegistry;

void RegisterGameTypes(TypeRegistry& registry);

}  // namespace fl
