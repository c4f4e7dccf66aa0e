#include "audio/SoundManager.h"

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl {

Ref<SoundManager> SoundManager::Instance;

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
    t.Field("sfxSource", &SoundManager::sfxSource);
    t.Field("soundClips", &SoundManager::soundClips);
    t.Field("musicSource", &SoundManager::musicSource);
    t.Field("backgroundMusicClip", &SoundManager::backgroundMusicClip);
}

void SoundManager::Awake() {
    if (Instance) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    if (!sfxSource) sfxSource = gameObject().AddComponent<AudioSource>();
    if (!musicSource) {
        AudioSource* music = gameObject().AddComponent<AudioSource>();
        music->SetLoop(true);
        music->SetPlayOnAwake(false);
        musicSource = music;
    }
}

void SoundManager::Start() {
    // A copy that removed itself at creation must not start a second tune.
    if (Instance.get() != this) return;
    PlayMusic(backgroundMusicClip);
}

void SoundManager::PlaySound(std::string_view soundName) {
    for (const Sound& sound : soundClips) {
        if (sound.name != soundName) continue;
        // An entry without a clip plays nothing, and still hides later entries of its name.
        if (sfxSource && !sound.clip.empty()) sfxSource->PlayOneShot(sound.clip);
        return;
    }
    Log::Warning("SoundManager: Sound '" + std::string(soundName) + "' not found!");
}

void SoundManager::PlayMusic(const std::string& clip) {
    // A clip name the library does not hold is as missing as no name at all.
    const AudioService* audio = AudioService::Of(engine());
    bool clipMissing = clip.empty() || (audio && !audio->clips().Contains(clip));
    if (clipMissing || !musicSource) {
        Log::Warning("SoundManager: Background music clip or source is missing!");
        return;
    }
    if (musicSource->clip() == clip && musicSource->isPlaying()) return;
    musicSource->SetClip(clip);
    musicSource->SetLoop(true);
    musicSource->Play();
}

void SoundManager::StopMusic() {
    if (musicSource) musicSource->Stop();
}

}  // namespace fl
