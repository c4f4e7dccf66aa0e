#pragma once
// Auto's rule for the quality tier: it starts at High. After each scene load the first kIgnored drawn frames
// are not counted (shader compilation, the load frame itself); when the median of the kMeasured frames after
// them misses kBudgetMs (a 60 Hz display's frame), it steps down one tier. At most one step per scene load,
// never a step up within a run; nothing is stored, so the next run starts at High again. Whoever knows
// before any measurement that the frames will be slow (a software renderer, in the window or the page) steps
// down at once.
#include <vector>

#include "platform/render/RenderQuality.h"

namespace fl {

class AutoQuality {
  public:
    static constexpr int kIgnored = 30;
    static constexpr int kMeasured = 60;
    static constexpr double kBudgetMs = 16.7;

    // A scene was loaded: counting starts again.
    void SceneLoaded();
    // One drawn frame's time; true when it completed a measurement that stepped the tier down.
    bool AddFrame(double ms);
    // Low for the rest of the run, without a measurement; false when it already was.
    bool StepDown();
    RenderQuality quality() const { return quality_; }
    // The median of the last finished measurement (0 before the first).
    double lastMedianMs() const { return lastMedianMs_; }

  private:
    RenderQuality quality_ = RenderQuality::High;
    int ignored_ = 0;
    bool measured_ = false;  // this scene load's measurement is finished
    std::vector<double> samples_;
    double lastMedianMs_ = 0;
};

}  // namespace fl
