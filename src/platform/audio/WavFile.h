#pragma once
// Writes a clip as a 16-bit PCM WAV file, for listening to and analysing the synthesised sounds (sox, an
// editor). Samples beyond [-1, 1] are clipped.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Status.h"

namespace fl {

Status WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace fl
