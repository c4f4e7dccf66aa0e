#pragma once
// The headless input back end: playtest scripts and tests queue what the pointer and the back key do, one
// frame at a time. Each Poll applies the oldest queued frame; with nothing queued the pointer stays where it
// is and keeps its button state, as a still hand would.
#include <deque>

#include <glm/vec2.hpp>

#include "platform/core/Input.h"

namespace fl {

// What happens during one frame. A press on a held pointer or a release of a free one does nothing.
struct InputFrame {
    bool move = false;
    glm::vec2 to{0.0f};  // where the pointer moves when `move`: screen pixels, origin bottom-left
    bool press = false;
    bool release = false;
    bool back = false;
};

class ScriptedInput : public InputSource {
  public:
    void Push(const InputFrame& frame) { queue_.push_back(frame); }
    size_t pending() const { return queue_.size(); }
    glm::vec2 position() const { return position_; }
    bool held() const { return held_; }

    void Poll(InputState& state) override;

  private:
    std::deque<InputFrame> queue_;
    glm::vec2 position_{0.0f};
    bool held_ = false;
};

}  // namespace fl
