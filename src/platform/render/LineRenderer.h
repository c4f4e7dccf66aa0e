#pragma once
// LineRenderer: a polyline through its points, drawn as a flat ribbon that always faces the camera. Points
// are in world space, or in the object's local space with useWorldSpace off. Width and colour run from the
// start to the end of the line. Its material, when set, tints the colour; a line is never lit.
//
// A dash pattern (both lengths above zero, in world units along the line) draws only the dashes, so a short
// dash reads as a row of dots; the pattern starts dashOffset along the line. An outline draws a wider ribbon
// of one flat colour behind the line, which keeps a pale line readable on a pale or busy ground.
//
// Two choices change only how the line is drawn, never its points: a drawn length above zero draws just the
// line's first that many world units (its width and colour then run over the drawn part), and a line drawn
// on top is drawn after the whole scene without being hidden by what stands in front of it (a marker that
// must stay visible); the UI still covers it.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Renderer.h"

namespace fl {

class LineRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<LineRenderer>& t);

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    bool useWorldSpace = true;
    float dashLength = 0.0f;
    float gapLength = 0.0f;
    float dashOffset = 0.0f;    // moves the pattern along the line: changing it makes the dashes march
    float outlineWidth = 0.0f;  // added on each side
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float drawnLength = 0.0f;  // 0 or less: the whole line
    bool drawnOnTop = false;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; points beyond the count are dropped.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    // The points in world space.
    std::vector<glm::vec3> WorldPositions() const;
    // The points in world space as drawn: cut at drawnLength.
    std::vector<glm::vec3> DrawnPositions() const;

    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(const glm::vec4& c) { startColor = endColor = c; }

    void OnEnable() override;
    void OnDisable() override;
    ~LineRenderer() override;

  private:
    std::vector<glm::vec3> positions_;
};

}  // namespace fl
