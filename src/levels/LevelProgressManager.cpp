/*
 * Keeps the scene index of the level to play next in the stored preferences and works out which
 * scene follows the active one. CalculateNextLevel only computes; a caller has to pass its result
 * to SaveLevelIndex before GetNextLevelIndex can return it. Both of the first two wrap to level 1
 * past the last level.
 */
#include "levels/LevelProgressManager.h"

#include "game/InstanceClaim.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"
#include "platform/store/PrefsStore.h"

namespace fl {

Ref<LevelProgressManager> LevelProgressManager::Instance;

void LevelProgressManager::Describe(TypeBuilder<LevelProgressManager>& t) {
    t.Static("Instance", &LevelProgressManager::Instance);
}

void LevelProgressManager::Awake() {
    ClaimInstance(Instance, *this, ClaimRule::KeptAcrossLoads);
}

int LevelProgressManager::GetNextLevelIndex() const {
    return Prefs::GetInt(LevelIndexKey, FirstLevelIndex);
}

void LevelProgressManager::SaveLevelIndex(int sceneIndex) {
    // Index 11 is stored as it is and 12 becomes 2. Lower values are not checked here; MainMenu
    // tests the range when it reads the index back.
    if (sceneIndex > MaxLevelIndex) {
        Log::Info("Max level (" + ToText(MaxLevelIndex) + ") completed! Looping back to Level 1 (Index " +
                  ToText(FirstLevelIndex) + ").");
        sceneIndex = FirstLevelIndex;
    }
    Prefs::SetInt(LevelIndexKey, sceneIndex);
    // Saved only once it is in the file: a full disk or a lock keeps it in memory for a later write.
    if (Prefs::Save() && !Prefs::Store().unwritten())
        Log::Info("Level progress saved: Next level is now scene index " + ToText(sceneIndex));
    else
        Log::Warning("Level progress held: " + ToText(sceneIndex) +
                     " will be written when the store can be written.");
}

int LevelProgressManager::CalculateNextLevel() const {
    int s = SceneManager::activeSceneIndex();
    // Scene 10 leads to 11, and 11 leads back to 2.
    return s >= MaxLevelIndex ? FirstLevelIndex : s + 1;
}

}  // namespace fl
