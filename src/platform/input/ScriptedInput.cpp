/*
 * Plays queued frames back as pointer state, one for each Poll; the down, up and back flags last a
 * single Poll.
 */
#include "platform/input/ScriptedInput.h"

namespace fl {

void ScriptedInput::Poll(InputState& state) {
    state.pointerDown = state.pointerUp = state.backDown = false;
    if (!queue_.empty()) {
        const InputFrame f = queue_.front();
        queue_.pop_front();
        if (f.move) position_ = f.to;
        if (f.press && !held_) {
            held_ = true;
            state.pointerDown = true;
        }
        // Tested after the press, so one frame holding both reports down and up together, with the
        // pointer no longer held.
        if (f.release && held_) {
            held_ = false;
            state.pointerUp = true;
        }
        state.backDown = f.back;
    }
    state.pointerPosition = position_;
    state.pointerHeld = held_;
}

}  // namespace fl
