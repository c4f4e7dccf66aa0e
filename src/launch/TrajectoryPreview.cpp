/*
 * Predicts a throw by stepping it forward as the physics would, then draws the result. The
 * slingshot calls Predict on each update of a drag; it fills path_ and the landing members,
 * decides warning_ from the play area and the danger zone, and ends in Draw, which reads those
 * members. Collisions are found by sweeping a sphere along the path, coarsely first and step by
 * step only where something is met.
 */
#include "launch/TrajectoryPreview.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "flow/GameBoundary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

namespace fl {

void TrajectoryPreview::Describe(TypeBuilder<TrajectoryPreview>& t) {
    t.Field("arc", &TrajectoryPreview::arc);
    t.Field("marker", &TrajectoryPreview::marker);
    t.Field("warningMark", &TrajectoryPreview::warningMark);
    t.Field("lookAhead", &TrajectoryPreview::lookAhead);
    t.Field("stepsPerChord", &TrajectoryPreview::stepsPerChord);
    t.Field("ringSegments", &TrajectoryPreview::ringSegments);
    t.Field("ringRadiusScale", &TrajectoryPreview::ringRadiusScale);
    t.Field("color", &TrajectoryPreview::color);
    t.Field("warningColor", &TrajectoryPreview::warningColor);
    t.Field("playAreaMin", &TrajectoryPreview::playAreaMin);
    t.Field("playAreaMax", &TrajectoryPreview::playAreaMax);
    t.State("hasLanding", &TrajectoryPreview::hasLanding_);
    t.State("landingPoint", &TrajectoryPreview::landingPoint_);
    t.State("warning", &TrajectoryPreview::warning_);
}

void TrajectoryPreview::Predict(const glm::vec3& from, const glm::vec3& velocity, float radius, int layer,
                                float drag) {
    // The prediction uses the physics' own fixed step, gravity and layer mask; a different step
    // would make the arc drift from the real flight.
    const float dt = Time::fixedDeltaTime();
    const glm::vec3 g = Physics::gravity();
    const uint32_t mask = Physics::GetLayerCollisionMask(layer);
    // Drag of 0.5 with a step of 0.02 s gives 1 / 1.01, about 0.99 of the speed kept per step.
    const float damping = drag > 0.0f ? 1.0f / (1.0f + drag * dt) : 1.0f;
    // For example, a lookAhead of 3 s at 0.02 s a step makes 150 steps.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(lookAhead / dt)));
    const int chord = std::max(1, stepsPerChord);

    path_.clear();
    path_.push_back(from);
    hasLanding_ = false;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 x = from, v = velocity;
    RaycastHit hit;
    // Sweeps the sphere from a to b; true with `hit` filled when it meets something on the way.
    auto sweep = [&](const glm::vec3& a, const glm::vec3& b) {
        glm::vec3 d = b - a;
        float length = glm::length(d);
        // Points that practically coincide are not swept, as they give no direction to cast in.
        return length > 1e-6f &&
               Physics::SphereCast(a, radius, d, hit, length, mask, QueryTriggerInteraction::Ignore);
    };
    // One sweep covers a whole chord of steps, which saves casts in free flight. With 10 steps and
    // chords of 4, the chords start at 0, 4 and 8, and the last has only 2.
    for (int step = 0; step < maxSteps && !hasLanding_; step += chord) {
        // The next chord's steps, as the world will take them.
        size_t first = path_.size();
        glm::vec3 chordStart = x, chordV = v;
        int n = std::min(chord, maxSteps - step);
        for (int i = 0; i < n; ++i) {
            // Velocity is updated before position, and the walk below must use the same arithmetic
            // or its points would leave the first pass's path.
            v = (v + g * dt) * damping;
            x += v * dt;
            path_.push_back(x);
        }
        if (!sweep(chordStart, x)) continue;
        // Something lies across the chord: walk its steps one by one to the first that meets it.
        path_.resize(first);
        x = chordStart;
        v = chordV;
        for (int i = 0; i < n; ++i) {
            glm::vec3 next = x + (v + g * dt) * damping * dt;
            if (sweep(x, next)) {
                glm::vec3 dir = glm::normalize(next - x);
                // The hit distance is how far the sphere's centre travelled, so this is the centre
                // at the touch, while landingPoint_ is the contact on the surface.
                landingCentre_ = x + dir * hit.distance;
                landingPoint_ = hit.point;
                normal = hit.normal;
                path_.push_back(landingCentre_);
                hasLanding_ = true;
                break;
            }
            // The curve can miss what the straight chord met. The walk then ends with the same
            // points and state as the first pass, and the outer loop goes on.
            v = (v + g * dt) * damping;
            x = next;
            path_.push_back(x);
        }
    }

    // A flight that meets nothing within lookAhead counts as outside, and so as a warning.
    bool inside = hasLanding_ && glm::all(glm::greaterThanEqual(landingPoint_, playAreaMin)) &&
                  glm::all(glm::lessThanEqual(landingPoint_, playAreaMax));
    // The zone counts a piece by its collider, so the piece's centre at the touch-down decides; a touch-down
    // above the zone (on a wall over the strip) falls into it, so only the zone's footprint counts.
    warning_ = !inside || InDangerZone(landingCentre_);
    Draw(normal, radius);
}

// The zone is searched for once, and the result is kept even when none was found. No zone, or one
// without an enabled box, means no danger.
bool TrajectoryPreview::InDangerZone(const glm::vec3& point) {
    if (!zoneLooked_) {
        zone_ = FindObjectOfType<GameBoundary>();
        zoneLooked_ = true;
    }
    if (!zone_) return false;
    auto* box = zone_->GetComponent<BoxCollider>();
    if (!box || !box->enabled()) return false;
    // Measured in the zone's own space, so its rotation and scale are accounted for. With a box
    // size of (4, 1, 2), an offset of (1.5, 3, -0.5) counts as inside: 1.5 <= 2 and 0.5 <= 1,
    // height being ignored.
    glm::vec3 local = glm::abs(zone_->transform().InverseTransformPoint(point) - box->center());
    glm::vec3 half = box->size() * 0.5f;
    return local.x <= half.x && local.z <= half.z;
}

void TrajectoryPreview::Draw(const glm::vec3& normal, float radius) {
    glm::vec4 look = warning_ ? warningColor : color;
    if (arc) {
        arc->useWorldSpace = true;
        arc->SetPositions(path_);
        arc->SetColor(look);
    }
    if (marker) {
        marker->SetEnabled(hasLanding_);
        if (hasLanding_) {
            // A ring on the surface met, lifted a little off it so it is not lost in the floor.
            glm::vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
            // u and w span the surface. The helper axis switches to x when the normal is nearly
            // vertical, where a cross product with the up axis would shrink towards zero and could
            // not be normalized.
            glm::vec3 u = glm::normalize(
                glm::cross(n, std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
            glm::vec3 w = glm::cross(n, u);
            glm::vec3 centre = landingPoint_ + n * 0.03f;
            float r = radius * ringRadiusScale;
            int count = std::max(3, ringSegments);
            std::vector<glm::vec3> ring;
            ring.reserve(static_cast<size_t>(count) + 1);
            // Runs to count inclusive, so the last point repeats the first and closes the ring: 24
            // segments take 25 points, 15 degrees apart.
            for (int i = 0; i <= count; ++i) {
                float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
                ring.push_back(centre + (u * std::cos(a) + w * std::sin(a)) * r);
            }
            marker->useWorldSpace = true;
            marker->SetPositions(std::move(ring));
            marker->SetColor(look);
        }
    }
    if (warningMark) {
        // Without a landing there is no place for the mark, so such a flight shows its warning
        // through the arc's colour alone.
        bool show = warning_ && hasLanding_;
        if (warningMark->activeSelf() != show) warningMark->SetActive(show);
        if (show) warningMark->transform().SetPosition(landingPoint_);
    }
}

}  // namespace fl
