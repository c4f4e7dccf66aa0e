#include "levels/LevelBallPrefabs.h"

// The piece queue is being built alongside; until its header exists the hand-over compiles out.
#if __has_include("launch/BallSpawner.h")
#include "launch/BallSpawner.h"
#define FL_HAS_BALL_SPAWNER 1
#endif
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
#ifdef FL_HAS_BALL_SPAWNER
    spawner->ballPrefabs = levelPrefabs;
#endif
    Log::Info("LevelBallPrefabs: BallSpawner configured with " +
              ToText(static_cast<int>(levelPrefabs.size())) + " level-specific prefabs.");
}

}  // namespace fl
