#pragma once
// SoundManager: named one-shot effects and one looping background tune. The first manager created in a run
// registers itself and survives every scene load, so its music plays on without a restart; later managers
// remove their own objects at creation.
//
// It also holds the player's two switches, read from stored settings when it registers: music off stops the
// tune (on starts it again from its beginning), sound off silences the effects, those already sounding
// included. Every button press of the game plays "Click" through it, without a binding on each button.
#include <string>
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class AudioSource;
class Button;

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

    // `pitch` raises (above 1) or lowers the effect, its length with it.
    void PlaySound(std::string_view soundName, float pitch = 1.0f);
    // The merge pop's pitch for a piece `tiersAbove` tiers below the top: two semitones a tier, rising to
    // the top tier's, so the last merge rings out highest and shortest.
    static float MergePitch(int tiersAbove);
    void PlayMusic(const std::string& clip);
    void StopMusic();

    bool musicOn() const { return musicOn_; }
    bool soundOn() const { return soundOn_; }
    // Applies the switch; storing it is the caller's choice (see settings/AudioSettings.h).
    void SetMusicOn(bool on);
    void SetSoundOn(bool on);

  private:
    static void OnAnyButtonClick(Button& button);

    bool musicOn_ = true;
    bool soundOn_ = true;
    std::string musicClip_;  // the tune asked for last, played when the music is switched on
};

}  // namespace fl
