#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterAdsTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
