#pragma once
// AudioClip: a named sound held as PCM in memory. Samples are floats in [-1, 1], interleaved by channel (one
// frame is one sample per channel). Clips are immutable once made and shared (std::shared_ptr<const
// AudioClip>), so a voice that is still sounding keeps its clip alive whatever the library does meanwhile.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Status.h"

namespace fl {

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // interleaved
    int sampleRate = 44100;
    int channels = 1;  // 1 (mono) or 2 (stereo)

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }

    // What is wrong with the clip for playback (channel count, rate, a partial frame), or OK.
    Status Validate() const;
};

}  // namespace fl
