#pragma once
// FrameSignature: everything a back end reads to draw a frame, kept as plain bytes, so that a frame that
// would draw the same picture as the last one drawn can be told exactly (no hash, no guess at what "moved").
// It holds the frame's arrays and views, and for what the frame only points at, what the back end reads
// through the pointer: each material's settings, each mesh's id and each texture's pixels pointer and
// version. Anything else that changes the picture changes one of these, so two equal signatures draw one
// picture.
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace fl {

class FrameSignature {
  public:
    // True when `frame` differs from the frame last taken (or none was); it is then taken.
    bool Take(const RenderFrame& frame);
    void Forget() { bytes_.clear(); }

  private:
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> next_;
};

}  // namespace fl
