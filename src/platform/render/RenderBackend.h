#pragma once
// A back end draws a built RenderFrame. The null back end draws nothing but counts the draw calls the frame
// would take, for headless runs, tests and benchmarks.
#include <cstdint>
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
    // A scene was loaded: what its frames would otherwise make at their first use is made now, while the
    // load holds the screen: the buffers of `meshes`, and every draw state of each tier in `tiers` (a
    // driver makes a shader's variant for the state it is first drawn with, which a software one compiles
    // there and then). `like` is the scene's first frame, for its size and view. The picture on screen is
    // left undefined: the next frame drawn replaces all of it.
    virtual void Prepare(const RenderFrame& /*like*/, const std::vector<const Mesh*>& /*meshes*/,
                         const std::vector<RenderQuality>& /*tiers*/) {}
    // How many meshes' buffers and how many draw states (a program drawn with one pipeline state into one
    // target) the back end has made so far: after a Prepare, frames that add to these made a first use.
    // And Low's kept pictures of the background: the scenery's (a whole-screen draw) and the casters' at
    // rest over it.
    struct Made {
        int64_t meshes = 0, drawStates = 0;
        int64_t sceneryPictures = 0, restingPictures = 0;
    };
    virtual Made made() const { return {}; }
};

// The draw calls a frame takes: a shadow pass, the batches, the effects and the UI batches.
int CountDrawCalls(const RenderFrame& frame);

class NullBackend : public RenderBackend {
  public:
    void Draw(RenderFrame& frame) override { frame.stats.drawCalls = CountDrawCalls(frame); }
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
};

}  // namespace fl
