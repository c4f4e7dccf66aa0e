/*
 * Turns calls on a component into voices at the audio back end and remembers their ids. Play drops
 * the old main voice first, then either starts a new one or raises a waiting flag that ClipMade
 * answers by calling Play again. One-shots go into a list with their own volume scale, so
 * ApplyVolume can work out their levels again later. The service is looked up on each call, so a
 * source without one keeps its settings and stays silent.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fl {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    // The fields are bound to the members themselves, so the clamps in SetVolume and SetPitch are
    // not part of this path.
    t.Field("clip", &AudioSource::clip_);
    t.Field("volume", &AudioSource::volume_);
    t.Field("pitch", &AudioSource::pitch_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("playOnAwake", &AudioSource::playOnAwake_);
    t.Field("mute", &AudioSource::mute_);
    t.View("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
}

void AudioSource::SetClip(std::string name) {
    // Setting the same name again leaves a playing voice, or a waiting Play, as it was.
    if (name == clip_) return;
    // This also drops a pending wait; otherwise ClipMade would start the new clip on the strength
    // of a Play meant for the old one.
    Stop();
    clip_ = std::move(name);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    Stop();
    if (clip_.empty()) return;
    AudioService* service = AudioService::Of(engine());
    // Asked before Resolve, so a clip on its way leads to a wait. ClipMade runs Play from the top,
    // so volume, pitch and loop are read when the voice starts.
    if (service && service->Pending(clip_)) {
        waitingForClip_ = true;
        service->NotifyWhenMade(*this);
        return;
    }
    ClipHandle clip = Resolve(clip_);
    // A muted source still starts its voice, at volume 0, so unmuting later finds it at the right
    // position.
    if (AudioBackend* b = Backend(); b && clip)
        main_ = b->Play(clip, {.volume = VoiceVolume(1.0f), .pitch = pitch_, .loop = loop_});
}

void AudioSource::ClipMade() {
    if (!waitingForClip_) return;
    // Disabling stops the source (and the wait with it), so a source told here is still meant to play.
    Play();
}

void AudioSource::Stop() {
    waitingForClip_ = false;
    if (AudioBackend* b = Backend()) b->Stop(main_);
    main_ = 0;
}

void AudioSource::Pause() {
    if (AudioBackend* b = Backend()) b->SetPaused(main_, true);
}

void AudioSource::UnPause() {
    if (AudioBackend* b = Backend()) b->SetPaused(main_, false);
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = Backend();
    return b && main_ != 0 && b->State(main_) == VoiceState::Playing;
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale, float pitchScale) {
    if (ClipHandle clip = Resolve(clipName)) PlayOneShot(clip, volumeScale, pitchScale);
}

void AudioSource::PlayOneShot(const ClipHandle& clip, float volumeScale, float pitchScale) {
    AudioBackend* b = Backend();
    if (!b || !clip) return;
    // Pruning before each addition keeps finished voices from piling up; paused ones stay.
    std::erase_if(oneShots_, [b](const Voice& v) { return b->State(v.id) == VoiceState::Stopped; });
    // With 0 as the first argument, a NaN scale also becomes 0. Scales above 1 are kept: 1.5 at
    // source volume 0.5 gives 0.75.
    volumeScale = std::max(0.0f, volumeScale);
    if (!(pitchScale > 0.0f)) pitchScale = 1.0f;  // NaN too
    const float pitch = std::clamp(pitch_ * pitchScale, kMinPitch, kMaxPitch);
    VoiceId id = b->Play(clip, {.volume = VoiceVolume(volumeScale), .pitch = pitch});
    // The scale is stored without the source volume: 0.5 plays at 0.4 under volume 0.8, and at 0.2
    // once the volume drops to 0.4.
    if (id != 0) oneShots_.push_back({id, volumeScale});
}

int AudioSource::oneShotCount() const {
    AudioBackend* b = Backend();
    if (!b) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [b](const Voice& v) {
        return b->State(v.id) != VoiceState::Stopped;
    }));
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && !clip_.empty()) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}

void AudioSource::OnDestroy() {
    StopAll();
}

AudioBackend* AudioSource::Backend() const {
    AudioService* service = AudioService::Of(engine());
    return service ? &service->backend() : nullptr;
}

ClipHandle AudioSource::Resolve(std::string_view clipName) const {
    AudioService* service = AudioService::Of(engine());
    if (!service) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\": no audio service; nothing plays");
        return nullptr;
    }
    ClipHandle clip = service->clips().Find(clipName);
    // A pending name gets no warning, since the clip may still arrive.
    if (!clip && !service->Pending(clipName))
        Log::Warning("AudioSource on \"" + gameObject().name() + "\": no audio clip named \"" +
                     std::string(clipName) + "\"");
    return clip;
}

void AudioSource::ApplyVolume() {
    AudioBackend* b = Backend();
    if (!b) return;
    b->SetVolume(main_, VoiceVolume(1.0f));
    for (const Voice& v : oneShots_)
        b->SetVolume(v.id, VoiceVolume(v.volumeScale));
}

void AudioSource::StopAll() {
    AudioBackend* b = Backend();
    if (b) {
        b->Stop(main_);
        for (const Voice& v : oneShots_)
            b->Stop(v.id);
    }
    // The ids are forgotten even when there is no back end to stop them at.
    main_ = 0;
    waitingForClip_ = false;
    oneShots_.clear();
}

}  // namespace fl
