/*
 * Passes three mastering settings to the audio service on waking; changing the fields afterwards
 * does not reach the service from here.
 */
#include "audio/MixMastering.h"

#include "platform/audio/AudioService.h"

namespace fl {

void MixMastering::Describe(TypeBuilder<MixMastering>& t) {
    t.Field("gainDb", &MixMastering::gainDb);
    t.Field("ceilingDb", &MixMastering::ceilingDb);
    t.Field("releaseSeconds", &MixMastering::releaseSeconds);
}

void MixMastering::Awake() {
    // An engine without an audio service skips this.
    if (AudioService* audio = AudioService::Of(engine()))
        audio->SetMastering({.gainDb = gainDb, .ceilingDb = ceilingDb, .releaseSeconds = releaseSeconds});
}

}  // namespace fl
