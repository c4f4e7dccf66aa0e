#pragma once
// What --stats prints at exit: how many frames ran, the median, 99th percentile and maximum of the time each
// frame's work took (wall time; the frame step itself is fixed), and the peak resident memory of the process.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace fl {

struct FrameSummary {
    int64_t frames = 0;
    double medianMs = 0;
    double p99Ms = 0;  // nearest rank: 99 % of frames took at most this long
    double maxMs = 0;
    long peakRssKb = 0;
};

class FrameStats {
  public:
    void Add(double seconds) { samples_.push_back(seconds); }
    FrameSummary Summarise() const;

  private:
    std::vector<double> samples_;
};

std::string FormatSummary(const FrameSummary& s);

// --pass-times: each drawn frame's passes (RenderFrame.h), summarised as the median of each.
class PassTable {
  public:
    void Add(const PassTimes& p) { rows_.push_back(p); }
    size_t size() const { return rows_.size(); }
    // "pass times, median of N drawn frames: build 0.41 ms, shadow ..., frame 40.12 ms"
    std::string Summary() const;

  private:
    std::vector<PassTimes> rows_;
};
long PeakResidentKb();

}  // namespace fl
