#pragma once
// A half-line in world space, shared by cameras (rays from screen points) and physics (ray casts).
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace fl {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(glm::normalize(d)) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fl
