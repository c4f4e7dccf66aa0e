#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

AudioService::AudioService(Engine& engine, AudioServiceSettings settings)
    : engine_(engine), backend_(std::make_unique<NullAudio>()) {
    if (settings.addGameSounds)
        for (const ClipHandle& clip : GameSounds())
            if (Status s = clips_.Add(clip); !s) Log::Error(s.message());
    SetMasterVolume(settings.masterVolume);
}

AudioService::~AudioService() = default;

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudio>();
    backend_->SetMasterVolume(masterVolume_);
    backend_->SetSuspended(suspended_);
}

void AudioService::SetSuspended(bool suspended) {
    suspended_ = suspended;
    backend_->SetSuspended(suspended);
}

void AudioService::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(masterVolume_);
}

void AudioService::OnInput() {
    backend_->Advance(engine_.time().unscaledDeltaTime);
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace fl
