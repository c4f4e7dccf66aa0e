#pragma once
// Euler angles in degrees, applied about Z, then X, then Y (the usual convention of Y-up engines). This is
// the one place where angles and rotations are converted.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace fl {

glm::quat QuatFromEuler(const glm::vec3& degrees);
// Angles of a rotation, each in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// An angle brought into [0, 360).
float WrapDegrees(float degrees);

}  // namespace fl
