#include "levels/LevelBallPrefabs.h"

#include "launch/BallSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

namespace fl {

void LevelBallPrefabs::Describe(TypeBuilder<LevelBallPrefabs>& t) {
    t.Field("levelPrefabs", &LevelBallPrefabs::levelPrefabs);
}

void LevelBallPrefabs::ConfigureBallSpawner(const Ref<BallSpawner>& spawner) {
    if (!spawner || levelPrefabs.empty()) {
        Log::Error("LevelBallPrefabs: BallSpawner not found or Level Prefabs array is empty!");
        return;
    }
    // A copy: neither list changes at run time, so it plays exactly as one shared list would.
    spawner->ballPrefabs = levelPrefabs;
    Log::Info("LevelBallPrefabs: BallSpawner configured with " +
              ToText(static_cast<int>(levelPrefabs.size())) + " level-specific prefabs.");
}

}  // namespace fl
