#pragma once
// The engine's clock, as the frame loop advances it and the scheduler reads it.
#include <cstdint>

namespace fl {

// Game time is a sum of float frame steps; a wait of 1.2 s must not slip a frame on rounding.
inline constexpr double kTimeEpsilon = 1e-6;

struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;  // scaled; fixedDeltaTime inside a fixed step
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall is not replayed as a burst of physics steps
    double time = 0.0;                     // game time
    double unscaledTime = 0.0;             // real time since start
    double fixedAccumulator = 0.0;
    int64_t frameCount = 0;
    int64_t physicsStepCount = 0;
    bool inFixedStep = false;
    bool inFrame = false;  // between the start and the end of Engine::Frame
};

}  // namespace fl
