/*
 * Simulates playback as a list of voices whose positions move with time. A voice is in the list
 * from Play until Stop removes it or Advance finds it finished, so State reads an absent id as
 * Stopped. Nothing moves while the back end is suspended.
 */
#include "platform/audio/NullAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fl {

VoiceId NullAudio::Play(const ClipHandle& clip, const VoiceSettings& settings) {
    // An empty clip would also give Advance a zero length to divide by.
    if (!clip || clip->frames() == 0) return 0;
    Voice v;
    v.id = NewVoiceId();
    ++started_;
    v.clip = clip;
    v.settings = settings;
    v.settings.pitch = std::clamp(settings.pitch, kMinPitch, kMaxPitch);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void NullAudio::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudio::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = FindMutable(voice)) v->paused = paused;
}

void NullAudio::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = FindMutable(voice)) v->settings.volume = volume;
}

VoiceState NullAudio::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    return v->paused ? VoiceState::Paused : VoiceState::Playing;
}

void NullAudio::Advance(float realSeconds) {
    if (realSeconds <= 0 || suspended_) return;
    for (Voice& v : voices_) {
        if (v.paused) continue;
        v.position += static_cast<double>(realSeconds) * v.settings.pitch;
        const double length = v.clip->length();
        if (v.settings.loop && v.position >= length) {
            // One step may span several loops: position 5.5 in a 2 s clip counts 2 wraps and
            // leaves 1.5.
            const double wraps = std::floor(v.position / length);
            v.loopsDone += static_cast<int>(wraps);
            v.position -= wraps * length;
        }
    }
    // Done after the loop, since erasing inside it would disturb the iteration.
    std::erase_if(voices_, [](const Voice& v) { return !v.settings.loop && v.position >= v.clip->length(); });
}

// The pointer holds only until the list next changes, through Play, Stop or Advance.
const NullAudio::Voice* NullAudio::Find(VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

NullAudio::Voice* NullAudio::FindMutable(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

int NullAudio::CountOf(std::string_view clipName) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [clipName](const Voice& v) { return v.clip->name == clipName; }));
}

}  // namespace fl
