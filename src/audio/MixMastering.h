#pragma once
// MixMastering: the game's mix, mastered on the device (platform/audio/AudioBackend.h, Mastering): a make-up
// gain that brings a Level 1 win, music and effects together, to about -18 LUFS integrated, and a limiter
// ceiling that keeps its true peak at or under -1 dBTP. It sits beside the sound manager and hands its
// settings to the audio service when it wakes; the figures and how they were measured are in
// docs/performance.md.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class MixMastering : public Component {
  public:
    static void Describe(TypeBuilder<MixMastering>& t);

    float gainDb = 0.0f;
    float ceilingDb = 0.0f;  // dBFS, sample peak
    float releaseSeconds = 0.1f;

    void Awake() override;
};

}  // namespace fl
