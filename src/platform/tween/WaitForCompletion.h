#pragma once
// The routine wait for a tween: `co_await WaitForCompletion(sequence);` resumes in the first frame after the
// tween has completed, or after it was killed or lost its target (so a routine never waits forever on a tween
// that will not end). A tween that loops without end never completes by itself.
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"

namespace fl {

inline WaitAwaiter WaitForCompletion(const TweenHandle& tween) {
    return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace fl
