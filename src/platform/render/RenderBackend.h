#pragma once
// A back end draws a built RenderFrame. The null back end draws nothing but counts the draw calls the frame
// would take, for headless runs, tests and benchmarks.
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace fl {

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // Draws the frame and records its draw calls in frame.stats.
    virtual void Draw(RenderFrame& frame) = 0;
    // The last drawn frame as RGBA rows from the top; false when the back end has no pixels.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

// The draw calls a frame takes: a shadow pass, the batches, the effects and the UI batches.
int CountDrawCalls(const RenderFrame& frame);

class NullBackend : public RenderBackend {
  public:
    void Draw(RenderFrame& frame) override { frame.stats.drawCalls = CountDrawCalls(frame); }
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
};

}  // namespace fl
