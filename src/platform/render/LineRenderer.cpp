/*
 * Stores a line's points and hands them out in world space, converting local ones through the
 * transform on request. Being enabled puts the line on the live list; being disabled or destroyed
 * takes it off.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"

namespace fl {

void LineRenderer::OnEnable() {
    LiveList<LineRenderer>::Add(this);
}
void LineRenderer::OnDisable() {
    LiveList<LineRenderer>::Remove(this);
}
// Removing here too means no dangling pointer stays listed if the object dies while still enabled.
LineRenderer::~LineRenderer() {
    LiveList<LineRenderer>::Remove(this);
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions_)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("dashLength", &LineRenderer::dashLength)
        .Field("gapLength", &LineRenderer::gapLength)
        .Field("dashOffset", &LineRenderer::dashOffset)
        .Field("outlineWidth", &LineRenderer::outlineWidth)
        .Field("outlineColor", &LineRenderer::outlineColor);
    DescribeRenderer(t);
}

// A negative count becomes 0 before the cast, which would turn -1 into a huge size. Growing from 2
// to 4 keeps the first two points.
void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(0, count)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions_[static_cast<size_t>(index)];
}

// Nothing is cached: local points follow the transform as it stands at this call.
std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<glm::vec3> out;
    out.reserve(positions_.size());
    for (const glm::vec3& p : positions_)
        out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace fl
