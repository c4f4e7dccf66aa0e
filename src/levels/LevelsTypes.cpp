#include "levels/LevelsTypes.h"

#include "levels/DailyLevel.h"
#include "levels/EndlessScore.h"
#include "levels/LevelBallPrefabs.h"
#include "levels/LevelManager.h"
#include "levels/MoveManager.h"
#include "levels/ProgressTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterLevelsTypes(TypeRegistry& registry) {
    registry.Register<LevelManager>("LevelManager");
    registry.Register<LevelBallPrefabs>("LevelBallPrefabs");
    registry.Register<MoveManager>("MoveManager");
    registry.Register<EndlessScore>("EndlessScore");
    registry.Register<DailyLevel>("DailyLevel");
    registry.Register<DailyLauncher>("DailyLauncher");
    RegisterProgressTypes(registry);
}

}  // namespace fl
