#include "platform/render/LineRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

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
        .Field("outlineColor", &LineRenderer::outlineColor)
        .Field("drawnLength", &LineRenderer::drawnLength)
        .Field("drawnOnTop", &LineRenderer::drawnOnTop);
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

std::vector<glm::vec3> LineRenderer::DrawnPositions() const {
    std::vector<glm::vec3> pts = WorldPositions();
    if (drawnLength <= 0.0f) return pts;
    float along = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) {
        float len = glm::length(pts[i] - pts[i - 1]);
        if (along + len >= drawnLength) {
            if (len > 0.0f) pts[i] = pts[i - 1] + (pts[i] - pts[i - 1]) * ((drawnLength - along) / len);
            pts.resize(i + 1);
            break;
        }
        along += len;
    }
    return pts;
}

}  // namespace fl
