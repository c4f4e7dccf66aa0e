/*
 * Checks a clip's fields one after another and returns the first problem found, with the clip's
 * name in the message where it has one.
 */
#include "platform/audio/AudioClip.h"

namespace fl {

Status AudioClip::Validate() const {
    const std::string what = "audio clip \"" + name + "\": ";
    if (name.empty()) return Status::Fail("audio clip without a name");
    if (channels != 1 && channels != 2)
        return Status::Fail(what + "has " + std::to_string(channels) + " channels; 1 or 2 are supported");
    if (sampleRate < 8000 || sampleRate > 192000)
        return Status::Fail(what + "sample rate " + std::to_string(sampleRate) + " is outside 8000..192000");
    // The channel check above must come first, since zero channels would divide by zero here. Five
    // stereo samples leave one over and fail; an empty clip passes.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Status::Fail(what + std::to_string(samples.size()) + " samples do not fill whole frames of " +
                            std::to_string(channels) + " channels");
    return Status::Ok();
}

}  // namespace fl
