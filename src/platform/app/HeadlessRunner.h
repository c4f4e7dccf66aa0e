#pragma once
// The headless front end: no window, GPU or audio device; frames of a fixed real-time step run back to back
// as fast as the CPU allows, so one seed and one input give the same run every time.
#include <cstdint>

#include "platform/app/Window.h"

namespace fl {

struct HeadlessOptions {
    float frameStep = 1.0f / 60.0f;
    int64_t frames = -1;  // -1: until a hook ends the run or the game quits
};

// Returns the number of frames run.
int64_t RunHeadless(Engine& engine, const HeadlessOptions& options, const FrameHooks& hooks);

}  // namespace fl
