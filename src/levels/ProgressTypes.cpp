#include "levels/ProgressTypes.h"

#include "levels/LevelProgressManager.h"
#include "levels/MainMenu.h"
#include "levels/PlayModes.h"
#include "levels/SplashLoader.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterProgressTypes(TypeRegistry& registry) {
    registry.Register<LevelProgressManager>("LevelProgressManager");
    registry.Register<MainMenu>("MainMenu");
    registry.Register<PlayModes>("PlayModes");
    registry.Register<SplashLoader>("SplashLoader");
}

}  // namespace fl
