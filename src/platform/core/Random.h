#pragma once
// The shared random generator of the running game, seeded from the command line (--seed).
#include "platform/core/Engine.h"

namespace fl {

class Random {
  public:
    // Uniform integer in [0, n); 0 when n <= 0.
    static int Range(int n);
    // Uniform float in the closed range [a, b].
    static float Range(float a, float b);
};

}  // namespace fl
