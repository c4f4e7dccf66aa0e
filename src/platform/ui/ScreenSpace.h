#pragma once
// Conversions between screen pixels (origin at the bottom-left, as pointer positions) and UI space. Under an
// overlay canvas world space is screen pixels (Canvas.h), so a world point's screen point is its x and y, and
// a screen point reaches a rectangle along the view direction (+z), which also handles rectangles tilted in
// 3D.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace fl {

class RectTransform;

// The point of `rect`'s local plane under `screen`; false (and `local` untouched) when the plane is edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screen, glm::vec2& local);
// Whether `screen` falls inside `rect`.
bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen);
glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, const glm::vec2& local);
glm::vec2 WorldToScreenPoint(const glm::vec3& world);
// Where to put the pointer to press `rect`: the screen point of its rectangle's centre.
glm::vec2 ScreenCenter(const RectTransform& rect);

}  // namespace fl
