#include "platform/tween/Punch.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace fl {

glm::vec3 PunchOffset(const glm::vec3& punch, float t, int vibrato, float elasticity) {
    // Keyframes 0, +a1, -e*a2, +a3, ..., 0 at equal spacing; the amplitudes fall linearly to the last swing.
    const int swings = std::max(1, vibrato);
    const float e = std::clamp(elasticity, 0.0f, 1.0f);
    const int segments = swings + 1;
    auto key = [&](int i) -> float {
        if (i <= 0 || i > swings) return 0.0f;
        float amplitude = 1.0f - static_cast<float>(i - 1) / static_cast<float>(swings);
        return i % 2 == 1 ? amplitude : -amplitude * e;
    };
    float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    int k = std::min(static_cast<int>(x), segments - 1);
    float f = x - static_cast<float>(k);
    // The hit leaves at full speed; every later swing eases in and out of its turning points.
    float s = k == 0 ? std::sin(f * glm::half_pi<float>()) : 0.5f - 0.5f * std::cos(f * glm::pi<float>());
    return punch * (key(k) + (key(k + 1) - key(k)) * s);
}

}  // namespace fl
