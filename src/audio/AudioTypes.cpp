#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterAudioGameTypes(TypeRegistry& /*registry*/) {}

}  // namespace fl
