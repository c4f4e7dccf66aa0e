#include "game/GameTypes.h"

namespace fl {

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterFlowTypes(registry);
    RegisterLaunchTypes(registry);
    RegisterMergeTypes(registry);
    RegisterLevelsTypes(registry);
    RegisterEconomyTypes(registry);
    RegisterAdsTypes(registry);
    RegisterAudioGameTypes(registry);
    RegisterLookTypes(registry);
    RegisterHudTypes(registry);
    RegisterSettingsTypes(registry);
}

}  // namespace fl
