#pragma once
// LevelProgressManager: the saved progress (the scene number of the next level to play, under
// "GAME_LEVEL_INDEX") and the rule that picks the level after the current one. The first one created in a run
// survives scene loads; copies placed in later scenes remove themselves.
#include <string_view>

#include "game/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class LevelProgressManager : public Component {
  public:
    static void Describe(TypeBuilder<LevelProgressManager>& t);

    static Ref<LevelProgressManager> Instance;

    static constexpr std::string_view LevelIndexKey = StoredKeys::LevelIndex;
    static constexpr int MaxLevelIndex = 11;   // scene number of the last level
    static constexpr int FirstLevelIndex = 2;  // scene number of level 1

    // The stored scene number, or 2 when absent; not checked.
    int GetNextLevelIndex() const;
    // Stores `sceneIndex` (above 11: 2, the loop back to level 1) and flushes the store.
    void SaveLevelIndex(int sceneIndex);
    // The scene after the active one; 2 after the last level.
    int CalculateNextLevel() const;

    void Awake() override;
};

}  // namespace fl
