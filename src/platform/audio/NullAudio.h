#pragma once
// NullAudio: the back end with no device (headless runs, machines without a sound card). It plays nothing but
// keeps exactly the books a device would: each voice's clip, volume, pitch, loop and play position, advanced
// by real time (times pitch), so a voice that does not loop ends when its clip would have ended. Tests read
// the books through voices().
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace fl {

class NullAudio : public AudioBackend {
  public:
    struct Voice {
        VoiceId id = 0;
        ClipHandle clip;
        VoiceSettings settings;
        bool paused = false;
        double position = 0.0;  // seconds into the clip
        int loopsDone = 0;      // times a looping voice wrapped to its start
    };

    std::string_view name() const override { return "null"; }
    VoiceId Play(const ClipHandle& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    VoiceState State(VoiceId voice) const override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void SetSuspended(bool suspended) override { suspended_ = suspended; }
    void Advance(float realSeconds) override;

    // Voices playing or paused, oldest first.
    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* Find(VoiceId voice) const;
    // Voices playing or paused with the clip of that name.
    int CountOf(std::string_view clipName) const;
    float masterVolume() const { return masterVolume_; }
    bool suspended() const { return suspended_; }
    // Voices started since creation, finished ones included.
    uint64_t startedCount() const { return started_; }

  private:
    Voice* FindMutable(VoiceId voice);

    std::vector<Voice> voices_;
    uint64_t started_ = 0;
    float masterVolume_ = 1.0f;
    bool suspended_ = false;
};

}  // namespace fl
