/*
 * Maps between screen pixels and a rectangle's local plane. Going to the screen drops z; coming
 * back needs the missing z, found by following the view ray to the plane, after which the inverse
 * transform gives the local point.
 */
#include "platform/ui/ScreenSpace.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace fl {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screen,
                                        glm::vec2& local) {
    glm::vec3 origin = rect.position();
    glm::vec3 normal = rect.TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f));
    // An edge-on plane would divide by almost zero below.
    if (std::abs(normal.z) < 1e-6f) return false;
    // The ray (screen.x, screen.y, z) meets the plane through `origin` with this normal.
    float z = origin.z - ((screen.x - origin.x) * normal.x + (screen.y - origin.y) * normal.y) / normal.z;
    glm::vec3 p = rect.InverseTransformPoint(glm::vec3(screen, z));
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;  // a rect scaled to nothing
    local = glm::vec2(p);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen) {
    glm::vec2 local;
    // `local` has no value until the conversion succeeds, so the order of the && matters.
    return ScreenPointToLocalPointInRectangle(rect, screen, local) && rect.rect().Contains(local);
}

glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, const glm::vec2& local) {
    return WorldToScreenPoint(rect.TransformPoint(glm::vec3(local, 0.0f)));
}

glm::vec2 WorldToScreenPoint(const glm::vec3& world) {
    return glm::vec2(world);
}

glm::vec2 ScreenCenter(const RectTransform& rect) {
    return WorldToScreenPoint(rect.worldCenter());
}

}  // namespace fl
