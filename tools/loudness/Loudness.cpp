// loudness: the integrated loudness (LUFS), true peak (dBTP) and sample peak (dBFS) of a recording of the
// game's output, as SDL's disk audio driver writes it: raw 16-bit little-endian samples, interleaved, at the
// device's rate (44100 Hz stereo unless told). How the figures in docs/performance.md were taken:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=mix.raw xvfb-run -a build/release/flingdom --autoplay
//       --levels 1 --scene 2 --seed 1 --save-dir <fresh folder>       (one line)
//   build/release/tools/loudness mix.raw [RATE [CHANNELS]]
//
// The meter is platform/audio/Loudness.h (ITU-R BS.1770-4).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Loudness.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: loudness FILE.raw [RATE [CHANNELS]]   (16-bit little-endian PCM)\n";
        return 2;
    }
    const int rate = argc > 2 ? std::stoi(argv[2]) : 44100;
    const int channels = argc > 3 ? std::stoi(argv[3]) : 2;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "loudness: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        auto lo = static_cast<uint8_t>(bytes[2 * i]), hi = static_cast<uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<float>(static_cast<int16_t>(lo | (hi << 8))) / 32768.0f;
    }
    fl::LoudnessFigures f = fl::MeasureLoudness(samples, channels, rate);
    std::printf("%.1f s: integrated %.1f LUFS, true peak %.1f dBTP, sample peak %.1f dBFS\n", f.seconds,
                f.integratedLufs, f.truePeakDbtp, f.samplePeakDbfs);
    return 0;
}
