#pragma once
// Pointer and key input as the game sees it: one primary pointer (mouse, or the first finger) and the back
// key. Screen positions are in pixels with the origin at the bottom-left corner of the window.
#include <glm/vec2.hpp>

namespace fl {

struct InputState {
    glm::vec2 pointerPosition{0.0f};
    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;  // is down
    bool pointerUp = false;    // went up this frame
    bool backDown = false;     // back key (Escape) went down this frame
};

// Fills the input state at the start of each frame. The window's back end reads SDL; headless runs use a
// scripted one.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

class Input {
  public:
    static glm::vec2 pointerPosition();
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static bool GetBackKeyDown();
};

}  // namespace fl
