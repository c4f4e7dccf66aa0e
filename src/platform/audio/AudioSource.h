#pragma once
// AudioSource: a component that plays clips of the service's library. It has one main voice (Play, Stop,
// Pause, UnPause, isPlaying; looping when `loop` is set) and any number of one-shots (PlayOneShot) that
// overlap each other and the main voice, and that neither Stop nor a new Play cuts off.
//
// playOnAwake starts the main voice each time the source becomes active and enabled. Disabling or destroying
// the source stops all of its voices. `loop` and `pitch` take effect at the next Play; volume and mute act at
// once on everything the source is playing.
//
// A clip still being made (see AudioService.h): Play waits for it and starts the main voice when it joins
// the library, as it would have a moment earlier; a one-shot of it is skipped without a word.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class AudioService;

class AudioSource : public Component {
  public:
    static void Describe(TypeBuilder<AudioSource>& t);

    // The clip by its library name; empty for none. Changing it stops the main voice.
    const std::string& clip() const { return clip_; }
    void SetClip(std::string name);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to kMinPitch..kMaxPitch
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from its beginning, restarting it if it plays. Without a clip, nothing plays.
    void Play();
    // Play is waiting for its clip to be made.
    bool waitingForClip() const { return waitingForClip_; }
    void Stop();
    void Pause();
    void UnPause();
    // The main voice is sounding (not paused, not finished); one-shots do not count.
    bool isPlaying() const;
    // Plays `clip` once over whatever sounds, at the source's volume times `volumeScale` and its pitch times
    // `pitchScale`.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f, float pitchScale = 1.0f);
    void PlayOneShot(const ClipHandle& clip, float volumeScale = 1.0f, float pitchScale = 1.0f);
    // One-shots of this source still sounding.
    int oneShotCount() const;

    // From the service: clips have joined its library; a waiting Play starts if its clip is among them.
    void ClipMade();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Voice {
        VoiceId id = 0;
        float volumeScale = 1.0f;
    };
    AudioBackend* Backend() const;
    // The clip, or nullptr (with a warning unless it is still being made).
    ClipHandle Resolve(std::string_view clipName) const;
    float VoiceVolume(float volumeScale) const {
        return mute_ ? 0.0f : std::min(1.0f, volume_ * volumeScale);
    }
    void ApplyVolume();
    void StopAll();

    std::string clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;

    VoiceId main_ = 0;
    bool waitingForClip_ = false;
    std::vector<Voice> oneShots_;  // may hold finished voices until the next PlayOneShot prunes them
};

}  // namespace fl
