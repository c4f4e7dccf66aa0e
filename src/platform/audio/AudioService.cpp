/*
 * Brings clips from their makers into the library and keeps the back end in step with the
 * service's settings. Each expected clip sits in a pending list until its maker reports it
 * finished; OnInput polls that list once a call, then advances the back end. Sources waiting for a
 * clip are told after the library has been updated. Volume, suspension and mastering are stored
 * here as well as passed on, so a new back end can be given the same state.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

AudioService::AudioService(Engine& engine, AudioServiceSettings settings)
    : engine_(engine), backend_(std::make_unique<NullAudio>()) {
    for (const ClipMaker* maker : settings.sharedClips)
        if (maker) Expect(*maker);
    if (!settings.madeClips.empty()) {
        // The pending list keeps a pointer to this maker, so it lives on the heap as long as the
        // service.
        ownMaker_ = std::make_unique<ClipMaker>(std::move(settings.madeClips));
        Expect(*ownMaker_);
    }
    // Clips an earlier engine of this process already waited for are there from the first frame.
    TakeFinishedClips();
    SetMasterVolume(settings.masterVolume);
}

AudioService::~AudioService() = default;

// Pushes a maker's clips side by side, which TakeFinishedClips relies on to spot where the next
// maker begins.
void AudioService::Expect(const ClipMaker& maker) {
    for (size_t i = 0; i < maker.size(); ++i)
        pending_.push_back({&maker, i});
}

bool AudioService::Pending(std::string_view name) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [name](const PendingClip& p) { return p.maker->name(p.index) == name; });
}

void AudioService::WaitForClips() {
    for (const PendingClip& p : pending_)
        p.maker->WaitAll();
    TakeFinishedClips();
}

void AudioService::NotifyWhenMade(AudioSource& source) {
    waiting_.emplace_back(&source);
}

void AudioService::TakeFinishedClips() {
    // Without threads each maker makes one clip a frame, here; with them this does nothing.
    for (size_t i = 0; i < pending_.size(); ++i)
        if (i == 0 || pending_[i].maker != pending_[i - 1].maker) pending_[i].maker->MakeNext();
    bool joined = false;
    std::erase_if(pending_, [&](const PendingClip& p) {
        if (!p.maker->Finished(p.index)) return false;
        ClipHandle clip = p.maker->Clip(p.index);
        // A clip that failed to be made or was refused is logged and still leaves the list, so
        // Pending stops reporting it and its waiting sources are told too.
        Status s = clip ? clips_.Add(clip) : Status::Fail(p.maker->Error(p.index));
        if (!s) Log::Error(s.message());
        joined = true;
        return true;
    });
    if (!joined || waiting_.empty()) return;
    // A source may ask again while told (its clip is not among these): it goes on the fresh list.
    std::vector<Ref<AudioSource>> told = std::move(waiting_);
    // ClipMade may call NotifyWhenMade, which appends to this list; looping over it directly could
    // invalidate the iterators.
    waiting_.clear();
    for (const Ref<AudioSource>& source : told)
        if (source) source->ClipMade();
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Assigning destroys the old back end, and the new one knows none of the settings until the
    // calls below repeat them.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudio>();
    backend_->SetMasterVolume(masterVolume_);
    backend_->SetSuspended(suspended_);
    backend_->SetMastering(mastering_);
}

void AudioService::SetSuspended(bool suspended) {
    suspended_ = suspended;
    backend_->SetSuspended(suspended);
}

void AudioService::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(masterVolume_);
}

void AudioService::SetMastering(const Mastering& mastering) {
    mastering_ = mastering;
    backend_->SetMastering(mastering_);
}

void AudioService::OnInput() {
    if (!pending_.empty()) TakeFinishedClips();
    // Unscaled time keeps voices advancing while the game's time scale is 0.
    backend_->Advance(engine_.time().unscaledDeltaTime);
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace fl
