#pragma once
// Pointer and key input as the game sees it: one primary pointer (mouse, or the first finger) and the back
// key. Screen positions are in pixels with the origin at the bottom-left corner of the window.
#include <glm/vec2.hpp>

namespace fl {

// Who a press belongs to, from the frame it went down to the frame it went up: the first link of a fixed
// chain that takes it (a full-screen ad or a banner, then the UI), or else the world (PointerChain).
enum class PointerOwner { None, Overlay, Ui, World };

struct InputState {
    glm::vec2 pointerPosition{0.0f};
    bool pointerDown = false;                        // went down this frame
    bool pointerHeld = false;                        // is down
    bool pointerUp = false;                          // went up this frame
    bool backDown = false;                           // back key (Escape) went down this frame
    PointerOwner pointerOwner = PointerOwner::None;  // of the press this frame shows, if any
};

// Fills the input state at the start of each frame. The window's back end reads SDL; headless runs use a
// scripted one.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

// Decides each frame, right after the input source, who owns the pointer and the back key.
class InputRouter {
  public:
    virtual ~InputRouter() = default;
    virtual void Route(InputState& state) = 0;
};

class Input {
  public:
    // The current press went to an ad or to the UI: the world's pointer readers (the slingshot, the
    // hammer) leave it alone. Without a router every press is the world's.
    static bool IsPointerTaken();
    static glm::vec2 pointerPosition();
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static bool GetBackKeyDown();
};

}  // namespace fl
