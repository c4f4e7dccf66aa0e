/*
 * Ties component classes to the names the registry knows them by, then passes the same registry to
 * RegisterProgressTypes to add its own types.
 */
#include "levels/LevelsTypes.h"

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
    RegisterProgressTypes(registry);
}

}  // namespace fl
