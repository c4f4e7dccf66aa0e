#pragma once
// The device side of audio: voices (one clip playing once or looping) started, paused and stopped by id.
// Two back ends: SdlAudio (a real device through SDL2_mixer) and NullAudio (headless: it keeps the books of
// what would be heard). Ids come from one process-wide counter (NewVoiceId), so they are never reused, not
// even after a back end is replaced; an id a back end does not know is a stopped voice, so a source may hold
// its ids for as long as it likes.
#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClipLibrary.h"

namespace fl {

using VoiceId = uint64_t;  // 0: no voice

// A fresh voice id; thread-safe.
VoiceId NewVoiceId();

enum class VoiceState { Stopped, Playing, Paused };

// The last stage of the mix, on the device: a make-up gain over everything, then a limiter that holds every
// sample at or under the ceiling (it turns down at once on a peak and comes back over `releaseSeconds`), so
// the mix can be set to a loudness target without clipping. The defaults leave the mix as it is.
struct Mastering {
    float gainDb = 0.0f;
    float ceilingDb = 0.0f;  // dBFS
    float releaseSeconds = 0.1f;
    bool operator==(const Mastering&) const = default;
};

struct VoiceSettings {
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed factor; also changes the length
    bool loop = false;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Starts `clip` from its beginning; 0 when it cannot play (an empty clip, no voice free).
    virtual VoiceId Play(const ClipHandle& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual VoiceState State(VoiceId voice) const = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Holds every voice where it is (the app went to the background) or lets them go on, without touching
    // the voices' own pause state.
    virtual void SetSuspended(bool suspended) = 0;
    // Real seconds passed since the last call, once a frame; a device keeps its own clock and ignores it.
    virtual void Advance(float /*realSeconds*/) {}
    // Only a device has a mix to master.
    virtual void SetMastering(const Mastering& /*mastering*/) {}
};

// The pitch range every back end honours; SDL renders pitch by resampling, so extremes cost memory.
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

}  // namespace fl
