#pragma once
// Loudness of a recording as ITU-R BS.1770-4 (and EBU R 128) define it, so a mix can be mastered to a target
// and checked against it:
//
//   integrated loudness  K-weighted (a high shelf for the head, a high pass below 38 Hz) mean square, summed
//                        over the channels (front left and right, weight 1), over 400 ms blocks that overlap
//                        by 75 %; blocks under -70 LUFS are dropped, then those more than 10 LU under the
//                        loudness of what is left. In LUFS (loudness units below full scale).
//   true peak            the largest magnitude of the signal upsampled four times (a windowed-sinc
//                        interpolator), which catches the peaks between samples a converter will make. dBTP.
//   sample peak          the largest sample magnitude, dBFS.
//
// The K-weighting filters are computed for the recording's own rate, so 44.1 kHz needs no resampling.
// A recording with no block above the absolute gate has an integrated loudness of -inf.
#include <cstddef>
#include <vector>

namespace fl {

struct LoudnessFigures {
    double integratedLufs = 0.0;
    double truePeakDbtp = 0.0;
    double samplePeakDbfs = 0.0;
    double seconds = 0.0;
};

// `samples` interleaved, `channels` per frame, full scale at +-1.
LoudnessFigures MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate);

}  // namespace fl
