/*
 * Enters the four ad components in the type registry, each under a string equal to its class name;
 * another component needs its own line.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "ads/Age.h"
#include "ads/AppodealManager.h"
#include "ads/MultipleAdsManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterAdsTypes(TypeRegistry& registry) {
    registry.Register<MultipleAdsManager>("MultipleAdsManager");
    registry.Register<Age>("Age");
    registry.Register<AdsManager>("AdsManager");
    registry.Register<AppodealManager>("AppodealManager");
}

}  // namespace fl
