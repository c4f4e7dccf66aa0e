#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "game/InstanceClaim.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "settings/AudioSettings.h"

namespace fl {

Ref<SoundManager> SoundManager::Instance;

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
    t.Field("sfxSource", &SoundManager::sfxSource);
    t.Field("soundClips", &SoundManager::soundClips);
    t.Field("musicSource", &SoundManager::musicSource);
    t.Field("backgroundMusicClip", &SoundManager::backgroundMusicClip);
    t.State("musicOn", &SoundManager::musicOn_);
    t.State("soundOn", &SoundManager::soundOn_);
}

void SoundManager::Awake() {
    if (!ClaimInstance(Instance, *this, ClaimRule::KeptAcrossLoads)) return;
    if (!sfxSource) sfxSource = gameObject().AddComponent<AudioSource>();
    if (!musicSource) {
        AudioSource* music = gameObject().AddComponent<AudioSource>();
        music->SetLoop(true);
        music->SetPlayOnAwake(false);
        musicSource = music;
    }
    // A plain function: it reaches whichever manager is registered when the click comes, or none.
    Button::SetClickObserver(&SoundManager::OnAnyButtonClick);
    musicOn_ = AudioSettings::MusicOn();
    SetSoundOn(AudioSettings::SoundOn());
}

void SoundManager::Start() {
    // A copy that removed itself at creation must not start a second tune.
    if (Instance.get() != this) return;
    PlayMusic(backgroundMusicClip);
}

void SoundManager::OnAnyButtonClick(Button&) {
    // A list without a "Click" entry is a designer's choice of silent buttons, not a fault to report.
    if (!Instance) return;
    const std::vector<Sound>& sounds = Instance->soundClips;
    if (std::any_of(sounds.begin(), sounds.end(), [](const Sound& s) { return s.name == "Click"; }))
        Instance->PlaySound("Click");
}

void SoundManager::PlaySound(std::string_view soundName, float pitch) {
    for (const Sound& sound : soundClips) {
        if (sound.name != soundName) continue;
        // An entry without a clip plays nothing, and still hides later entries of its name.
        if (soundOn_ && sfxSource && !sound.clip.empty()) sfxSource->PlayOneShot(sound.clip, 1.0f, pitch);
        return;
    }
    Log::Warning("SoundManager: Sound '" + std::string(soundName) + "' not found!");
}

float SoundManager::MergePitch(int tiersAbove) {
    // The middle of the usual six tiers plays the pop as made: the top's is four semitones above it, the
    // lowest merge's four below; a longer chain bottoms out four semitones further down.
    constexpr int kMiddle = 2;
    const int steps = kMiddle - std::clamp(tiersAbove, 0, 2 * kMiddle + 2);
    return std::exp2(static_cast<float>(2 * steps) / 12.0f);
}

void SoundManager::PlayMusic(const std::string& clip) {
    // A clip name the library neither holds nor is still making is as missing as no name at all.
    const AudioService* audio = AudioService::Of(engine());
    bool clipMissing = clip.empty() || (audio && !audio->Knows(clip));
    if (clipMissing || !musicSource) {
        Log::Warning("SoundManager: Background music clip or source is missing!");
        return;
    }
    musicClip_ = clip;
    if (!musicOn_) return;
    if (musicSource->clip() == clip && musicSource->isPlaying()) return;
    musicSource->SetClip(clip);
    musicSource->SetLoop(true);
    musicSource->Play();
}

void SoundManager::StopMusic() {
    if (musicSource) musicSource->Stop();
}

void SoundManager::SetMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    if (!on)
        StopMusic();
    else if (!musicClip_.empty())
        PlayMusic(musicClip_);
}

void SoundManager::SetSoundOn(bool on) {
    soundOn_ = on;
    if (sfxSource) sfxSource->SetMute(!on);
}

}  // namespace fl
