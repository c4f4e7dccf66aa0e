#pragma once
// SoundManager: named one-shot effects and one looping background tune. The first manager created in a run
// registers itself and survives every scene load, so its music plays on without a restart; later managers
// remove their own objects at creation.
#include <string>
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class AudioSource;

class SoundManager : public Component {
  public:
    static void Describe(TypeBuilder<SoundManager>& t);

    // Readable by everyone; written only by this class.
    static Ref<SoundManager> Instance;

    Ref<AudioSource> sfxSource;
    std::vector<Sound> soundClips;  // first entry of a name wins
    Ref<AudioSource> musicSource;
    std::string backgroundMusicClip;

    void Awake() override;
    void Start() override;

    void PlaySound(std::string_view soundName);
    void PlayMusic(const std::string& clip);
    void StopMusic();
};

}  // namespace fl
