#pragma once
// AudioService: the clip library and the back end that AudioSource components play through. Headless runs
// get the null back end; the window runner swaps in a device once it has one:
//
//   auto& audio = engine.AddService<AudioService>(engine);   // set-up: null back end, game sounds made
//   audio.SetBackend(OpenSdlAudio());                         // window: the device, or null if there is none
//
// Sound plays in real time: pausing the game (time scale 0) does not pause it.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/core/Engine.h"

namespace fl {

class TypeRegistry;

struct AudioServiceSettings {
    bool addGameSounds = true;  // the synthesised sounds of GameSounds.h, under their names
    float masterVolume = 1.0f;
};

class AudioService : public EngineService {
  public:
    explicit AudioService(Engine& engine, AudioServiceSettings settings = {});
    ~AudioService() override;

    // The service of `engine`, or nullptr when it has none.
    static AudioService* Of(Engine& engine) { return engine.GetService<AudioService>(); }

    AudioClipLibrary& clips() { return clips_; }
    const AudioClipLibrary& clips() const { return clips_; }
    AudioBackend& backend() { return *backend_; }

    // Replaces the back end (nullptr: the null one). Voices of the old one end with it; sources find their
    // voices stopped. Meant for start-up, before anything plays.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    // Holds all sound while the app is in the background (the window runner's pause event) and lets it go
    // on when it comes back; survives a change of back end.
    bool suspended() const { return suspended_; }
    void SetSuspended(bool suspended);

    void OnInput() override;

  private:
    Engine& engine_;
    AudioClipLibrary clips_;
    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1.0f;
    bool suspended_ = false;
};

// Registers AudioSource with the field registry.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace fl
