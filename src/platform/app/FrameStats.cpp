/*
 * Boils recorded frame and pass times down to a few figures and formats them as text for printing.
 * Both summaries work on copies, because finding a median reorders the values and the recorded
 * order must survive. Peak memory is read from the system when the summary is made.
 */
#include "platform/app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace fl {

FrameSummary FrameStats::Summarise() const {
    FrameSummary s;
    s.frames = static_cast<int64_t>(samples_.size());
    s.peakRssKb = PeakResidentKb();
    // With no samples the memory figure is still filled in, and the sorted reads below, which need
    // an element, are skipped.
    if (samples_.empty()) return s;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    // Nearest-rank percentile, counted from 1: 50 samples give ceil(49.5) = 50, so index 49, the
    // largest.
    size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    s.medianMs = median * 1e3;
    s.p99Ms = sorted[std::max<size_t>(rank, 1) - 1] * 1e3;
    s.maxMs = sorted.back() * 1e3;
    return s;
}

std::string FormatSummary(const FrameSummary& s) {
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "frames: %lld, frame work time: median %.3f ms, p99 %.3f ms, max %.3f ms, peak RSS: %.1f MB",
        static_cast<long long>(s.frames), s.medianMs, s.p99Ms, s.maxMs,
        static_cast<double>(s.peakRssKb) / 1024.0);
    return buf;
}

std::string PassTable::Summary() const {
    static const std::pair<const char*, double PassTimes::*> columns[] = {
        {"build", &PassTimes::build},
        {"shadow", &PassTimes::shadow},
        {"background", &PassTimes::background},
        {"opaque", &PassTimes::opaque},
        {"transparent", &PassTimes::transparent},
        {"effects", &PassTimes::effects},
        {"ui", &PassTimes::ui},
        {"resolve", &PassTimes::resolve},
        {"swap", &PassTimes::swap},
        {"frame", &PassTimes::frame},
    };
    std::string out = "pass times, median of " + std::to_string(rows_.size()) + " drawn frames:";
    for (size_t c = 0; c < std::size(columns); ++c) {
        std::vector<double> column;
        for (const PassTimes& row : rows_)
            column.push_back(row.*columns[c].second);
        double median = 0;
        if (!column.empty()) {
            // Only the middle element has to be in place, so a full sort isn't needed. An even
            // count takes the upper middle: 1, 2, 3, 4 gives 3, where Summarise would average to
            // 2.5.
            std::nth_element(column.begin(), column.begin() + static_cast<long>(column.size() / 2),
                             column.end());
            median = column[column.size() / 2];
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %s %.2f ms", c ? "," : "", columns[c].first, median);
        out += buf;
    }
    return out;
}

long PeakResidentKb() {
    rusage usage{};
    // A failed call reports 0 instead of an error.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace fl
