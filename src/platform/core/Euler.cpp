#include "platform/core/Euler.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace fl {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    // Rotating about Z first, then X, then Y is the matrix product Ry * Rx * Rz.
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Snap rounding noise so that angles such as 280 read back as 280, not 279.99998.
    for (int i = 0; i < 3; ++i) {
        float r = std::round(d[i] * 1000.0f) / 1000.0f;
        if (std::fabs(r - d[i]) < 1e-4f) d[i] = r;
        d[i] = WrapDegrees(d[i]);
    }
    return d;
}

}  // namespace fl
