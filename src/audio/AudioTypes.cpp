/*
 * Registers the two audio components under the type names by which the registry knows them.
 */
#include "audio/AudioTypes.h"

#include "audio/MixMastering.h"
#include "audio/SoundManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterAudioGameTypes(TypeRegistry& registry) {
    registry.Register<SoundManager>("SoundManager");
    registry.Register<MixMastering>("MixMastering");
}

}  // namespace fl
