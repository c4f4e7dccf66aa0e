#pragma once
// Camera: a perspective view along its transform's forward axis (+z), with +x to the right of the screen and
// +y up. Screen points are pixels with the origin at the bottom-left corner of the engine's screen, which has
// a size in headless runs too, so every conversion here works without a window. The depth of a screen point
// (its z) is the distance in world units in front of the camera, measured along its forward axis.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Camera : public Component {
  public:
    static void Describe(TypeBuilder<Camera>& t);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Distance haze: surfaces fade into the background colour from fogStart to fogEnd world units away, so a
    // backdrop melts into the clear colour instead of ending at an edge. Off while fogEnd <= fogStart.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    // The first live camera tagged "MainCamera" in the current engine, or nullptr.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // A shake of the picture: the frame is drawn from the camera's pose moved by this offset (world units),
    // while every conversion below, and so every pointer ray, keeps the rest pose.
    glm::vec3 drawOffset{0.0f};

    // World to eye space in the GL convention (looking down -z), and eye space to clip space.
    glm::mat4 worldToCameraMatrix() const;
    // The same from the drawn pose (the rest pose moved by drawOffset): what the frame is drawn with.
    glm::mat4 drawnWorldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The ray from the near plane through a screen point (its z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    // The world point at screen (x, y) and `z` world units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
    // Screen pixels of a world point; z is its distance in front of the camera (negative: behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    // The camera-local point (x right, y up, z forward) seen at screen (x, y) at depth z.
    glm::vec3 ScreenToLocal(const glm::vec3& screenPoint) const;
};

}  // namespace fl
