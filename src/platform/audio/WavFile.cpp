/*
 * Validates a clip, then writes a 44-byte header and the samples as 16-bit integers; any failure
 * comes back as a Status.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace fl {

namespace {

// WAV is little-endian whatever the machine.
void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

Status WriteWav(const AudioClip& clip, const std::string& path) {
    if (Status s = clip.Validate(); !s) return s;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::Fail("cannot write \"" + path + "\"");
    const uint32_t channels = static_cast<uint32_t>(clip.channels);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 36 for the rest of the header plus the samples, so 100
    // samples give 236.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);  // size of the format chunk
    Put(out, 1, 2);   // PCM
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * channels * 2, 4);  // bytes a second
    Put(out, channels * 2, 2);         // bytes a frame
    Put(out, 16, 2);                   // bits a sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float s : clip.samples) {
        // Scaling by 32767 keeps both ends within int16_t: 1.0 gives 32767, -1.0 gives -32767 and
        // 0.5 rounds to 16384.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<uint16_t>(v), 2);
    }
    // Closing flushes what is still buffered, so a late write failure shows in the check below.
    out.close();
    if (!out) return Status::Fail("cannot write \"" + path + "\" (disk full?)");
    return Status::Ok();
}

}  // namespace fl
