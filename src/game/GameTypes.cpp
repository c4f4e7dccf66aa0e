/*
 * Hands one registry to ten registration functions in turn and names no component itself. A
 * folder's types reach the registry through that folder's own function, so a new folder needs both
 * its include and its call here.
 */
#include "game/GameTypes.h"

#include "ads/AdsTypes.h"
#include "audio/AudioTypes.h"
#include "economy/EconomyTypes.h"
#include "flow/FlowTypes.h"
#include "hud/HudTypes.h"
#include "launch/LaunchTypes.h"
#include "levels/LevelsTypes.h"
#include "look/LookTypes.h"
#include "merge/MergeTypes.h"
#include "settings/SettingsTypes.h"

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
