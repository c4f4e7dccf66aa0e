/*
 * Keeps validated clips in a map from name to shared handle; both ways of adding end in the same
 * check, so nothing unplayable gets in.
 */
#include "platform/audio/AudioClipLibrary.h"

namespace fl {

Status AudioClipLibrary::Add(AudioClip clip) {
    return Add(std::make_shared<const AudioClip>(std::move(clip)));
}

Status AudioClipLibrary::Add(ClipHandle clip) {
    if (!clip) return Status::Fail("audio clip library: no clip given");
    if (Status s = clip->Validate(); !s) return s;
    // The key is copied from the clip before the assignment empties the handle.
    clips_[clip->name] = std::move(clip);
    return Status::Ok();
}

ClipHandle AudioClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_)
        out.push_back(name);
    return out;
}

}  // namespace fl
