#pragma once
// AudioService: the clip library and the back end that AudioSource components play through. Headless runs
// get the null back end; the window runner swaps in a device once it has one:
//
//   auto& audio = engine.AddService<AudioService>(engine, settings);  // set-up: the null back end
//   audio.SetBackend(OpenSdlAudio());                         // window: the device, or null if there is none
//
// Sound plays in real time: pausing the game (time scale 0) does not pause it.
//
// Clips made by the synthesiser are not there at once: they are made on a worker thread (ClipMaker.h) and
// join the library at the start of the first frame after they are done, on the frame thread, so the library
// is only ever touched there. Until then such a clip is "still being made" (Pending). A source asked to play
// it as its main voice (the music) starts it the moment it joins; a one-shot asked for meanwhile is skipped,
// since an effect heard late no longer belongs to what caused it.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/ClipMaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace fl {

class AudioSource;
class TypeRegistry;

struct AudioServiceSettings {
    // Clips made once for the process (the game's sounds), joining the library as they are done; each maker
    // outlives the service.
    std::vector<const ClipMaker*> sharedClips;
    std::vector<ClipRecipe> madeClips;  // more clips, made on a worker of this service's own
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

    // The clip is still being made: it will join the library.
    bool Pending(std::string_view name) const;
    // In the library or still being made.
    bool Knows(std::string_view name) const { return clips_.Contains(name) || Pending(name); }
    // Blocks until every clip being made has joined the library. For tests and tools, never on a frame.
    void WaitForClips();
    // Tells `source` (AudioSource::ClipMade) each time clips join the library, until it is told once.
    void NotifyWhenMade(AudioSource& source);

    // Replaces the back end (nullptr: the null one). Voices of the old one end with it; sources find their
    // voices stopped. Meant for start-up, before anything plays.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    // The mix's last stage (AudioBackend.h); kept across a change of back end.
    const Mastering& mastering() const { return mastering_; }
    void SetMastering(const Mastering& mastering);
    // Holds all sound while the app is in the background (the window runner's pause event) and lets it go
    // on when it comes back; survives a change of back end.
    bool suspended() const { return suspended_; }
    void SetSuspended(bool suspended);

    void OnInput() override;

  private:
    struct PendingClip {
        const ClipMaker* maker;
        size_t index;
    };
    void Expect(const ClipMaker& maker);
    void TakeFinishedClips();

    Engine& engine_;
    AudioClipLibrary clips_;
    std::unique_ptr<ClipMaker> ownMaker_;
    std::vector<PendingClip> pending_;
    std::vector<Ref<AudioSource>> waiting_;
    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1.0f;
    bool suspended_ = false;
    Mastering mastering_;
};

// Registers AudioSource with the field registry.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace fl
