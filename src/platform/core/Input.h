#pragma once
// Pointer and key input as the game sees it: one primary pointer (mouse, or the first finger) and the back
// key. Screen positions are in pixels with the origin at the bottom-left corner of the window.
#include <glm/vec2.hpp>

namespace fl {

// The links of the pointer chain (PointerChain), in the order a press is offered to them: a full-screen ad
// or a banner, then the UI, and last the world. The first link that takes a press keeps it from the frame
// it went down to the frame it went up; the world takes whatever the others left.
enum class PointerLink { None, Overlay, Ui, World };

// The frame's input as the input source gave it. A press an ad took is cleared from it (the game never
// sees an ad's presses); which link took the rest is in pointerLink.
struct InputState {
    glm::vec2 pointerPosition{0.0f};
    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;  // is down
    bool pointerUp = false;    // went up this frame
    bool backDown = false;     // back key (Escape) went down this frame
    // The link that took the press this frame shows: None when none is shown, and always without a chain.
    PointerLink pointerLink = PointerLink::None;
};

// Fills the input state at the start of each frame. The window's back end reads SDL; headless runs use a
// scripted one.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

// Decides each frame, right after the input source, which link takes the pointer and the back key.
class InputRouter {
  public:
    virtual ~InputRouter() = default;
    virtual void Route(InputState& state) = 0;
};

class Input {
  public:
    static glm::vec2 pointerPosition();

    // The pointer as the world (the chain's last link) sees it: only a press that no earlier link took, so
    // a press that began on a button is invisible here from its down to its up, wherever it is released.
    // Without a chain every press is the world's.
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();

    // The pointer whichever link took the press, for the UI and for tests.
    static bool GetRawPointerDown();
    static bool GetRawPointer();
    static bool GetRawPointerUp();

    static bool GetBackKeyDown();
};

}  // namespace fl
