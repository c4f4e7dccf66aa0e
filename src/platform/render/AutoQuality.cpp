#include "platform/render/AutoQuality.h"

#include <algorithm>

namespace fl {

void AutoQuality::SceneLoaded() {
    ignored_ = 0;
    measured_ = false;
    samples_.clear();
}

bool AutoQuality::AddFrame(double ms) {
    if (measured_) return false;
    if (ignored_ < kIgnored) {
        ++ignored_;
        return false;
    }
    samples_.push_back(ms);
    if (static_cast<int>(samples_.size()) < kMeasured) return false;
    measured_ = true;
    auto middle = samples_.begin() + kMeasured / 2;
    // Index 30 gets its sorted value with nothing larger before it, so the largest of the first 30
    // is the other middle frame.
    std::nth_element(samples_.begin(), middle, samples_.end());
    double median = *middle;
    // An even count: the mean of the two middle frames.
    median = (median + *std::max_element(samples_.begin(), middle)) / 2;
    lastMedianMs_ = median;
    samples_.clear();
    if (median <= kBudgetMs || quality_ == RenderQuality::Low) return false;
    quality_ = RenderQuality::Low;
    return true;
}

bool AutoQuality::StepDown() {
    if (quality_ == RenderQuality::Low) return false;
    quality_ = RenderQuality::Low;
    return true;
}

}  // namespace fl
