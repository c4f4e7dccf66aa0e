#pragma once
// The clock as game code reads it; values of the current engine (see Engine.h for the frame order).
#include "platform/core/Engine.h"

namespace fl {

class Time {
  public:
    static float timeScale() { return Engine::Current().time().timeScale; }
    static void SetTimeScale(float scale);
    static float deltaTime() { return Engine::Current().time().deltaTime; }
    static float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
    static float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
    static float time() { return static_cast<float>(Engine::Current().time().time); }
    static float unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
    static int64_t frameCount() { return Engine::Current().time().frameCount; }
};

}  // namespace fl
