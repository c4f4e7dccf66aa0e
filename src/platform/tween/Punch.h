#pragma once
// The shape of a punch: a decaying shake that starts and ends at zero offset.
#include <glm/vec3.hpp>

namespace fl {

// Offset at progress `t` in [0, 1]: out to +punch, then swings of falling size, alternately back past the
// start (scaled by `elasticity`, 0..1) and forward; `vibrato` counts the swings (at least 1). Zero at 0
// and 1.
glm::vec3 PunchOffset(const glm::vec3& punch, float t, int vibrato, float elasticity);

}  // namespace fl
