/*
 * Converts between pixels, camera-local space and the world, and builds the matrices a frame is
 * drawn with. Both directions of the pixel conversion work from the transform's position and
 * rotation and the same half-height tangent, so they have to change together. The drawing matrices
 * start from the same pose but end in GL's eye space, whose z is reversed. Enabled cameras
 * register in a shared live list, which is where the main camera is looked up.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"

namespace fl {
namespace {
// Keeps the projection finite for points on the camera plane.
constexpr float kMinDepth = 1e-6f;
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    // The list is shared between engines, so a tagged camera of another engine is passed over.
    for (Camera* c : LiveList<Camera>::Items())
        if (&c->engine() == &engine && c->gameObject().tag() == "MainCamera") return c;
    return nullptr;
}

void Camera::OnEnable() {
    LiveList<Camera>::Add(this);
}
void Camera::OnDisable() {
    LiveList<Camera>::Remove(this);
}
// Covers a camera destroyed while still listed, which would leave a dangling pointer in the list.
Camera::~Camera() {
    LiveList<Camera>::Remove(this);
}

// At least 1, as is the height, because the aspect and the pixel conversions divide by them.
int Camera::pixelWidth() const {
    return std::max(1, engine().screenWidth());
}
int Camera::pixelHeight() const {
    return std::max(1, engine().screenHeight());
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Rigid pose only: a scaled camera object does not stretch the view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along +z but GL's eye space looks along -z: a point 5 units ahead has z = 5
    // after the inverse pose and -5 after the flip.
    glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(pose);
}

glm::mat4 Camera::drawnWorldToCameraMatrix() const {
    // Moving the camera by an offset looks the same as moving the world by its opposite, so the
    // negated offset is applied before the view.
    return worldToCameraMatrix() * glm::translate(glm::mat4(1.0f), -drawOffset);
}

glm::mat4 Camera::projectionMatrix() const {
    // The far plane is kept beyond the near one so that the depth range never becomes zero: near
    // 0.3 with far 0.1 gives a far plane of 0.3003.
    float nearPlane = std::max(nearClipPlane, kMinDepth);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
}

// Pixels become -1..1 across the screen and are then scaled by the view's half size at that depth.
// With 60 degrees on 800 x 600, x = 800 at depth 10 gives 1 * 0.577 * 1.333 * 10, about 7.7 units
// to the right.
glm::vec3 Camera::ScreenToLocal(const glm::vec3& p) const {
    float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = 2.0f * p.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ndcY = 2.0f * p.y / static_cast<float>(pixelHeight()) - 1.0f;
    return {ndcX * halfHeight * aspect() * p.z, ndcY * halfHeight * p.z, p.z};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const Transform& t = transform();
    glm::quat rotation = t.rotation();
    glm::vec3 local = ScreenToLocal({screenPoint.x, screenPoint.y, nearClipPlane});
    // The direction is taken at depth 1, so it does not collapse to zero when the near plane is 0.
    Ray ray(t.position() + rotation * local, rotation * ScreenToLocal({screenPoint.x, screenPoint.y, 1.0f}));
    return ray;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ScreenToLocal(screenPoint);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const Transform& t = transform();
    glm::vec3 local = glm::inverse(t.rotation()) * (worldPoint - t.position());
    // Only the divisor is clamped, keeping its sign; the returned z is the real depth. Behind the
    // camera the divisor is negative, so x and y come out mirrored and callers need the sign of z.
    float depth = std::fabs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
    float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = local.x / (depth * halfHeight * aspect());
    float ndcY = local.y / (depth * halfHeight);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

}  // namespace fl
