#pragma once
// What --stats prints at exit: how many frames ran, the median, 99th percentile and maximum of the time each
// frame's work took (wall time; the frame step itself is fixed), and the peak resident memory of the process.
#include <cstdint>
#include <string>
#include <vector>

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
long PeakResidentKb();

}  // namespace fl
