#include "launch/TrajectoryPreview.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "flow/GameBoundary.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

constexpr float kStandable = 0.7f;     // a surface whose normal points at least this far up can be stood on
constexpr float kLeaving = 0.5f;       // units a second off a surface along its normal: a bounce, not a slide
constexpr float kBounceSpeed = 0.2f;   // slower contacts than this do not bounce (the world's threshold)
constexpr float kLift = 0.02f;         // a slide is swept this far off its surface, so it never meets it
constexpr float kSeparation = 0.005f;  // a bounce starts this far off the surface it left
constexpr float kSupportReach = 0.08f;  // further than this over the surface, a sliding piece flies
constexpr float kDefaultFriction = 0.6f;
// The world's contacts: a pair closer than this at the start of a step is in contact in that step. A body
// that sweeps its fast steps does so with a sphere this much of its size, once a step moves it farther
// than kSweptStep times its size; the sweep predicts a contact where that sphere meets the surface.
constexpr float kContactGap = 0.02f;
constexpr float kSweptSize = 0.8f;
constexpr float kSweptStep = 0.5f;

bool IsPiece(const RaycastHit& hit) {
    return hit.rigidbody && !hit.rigidbody->isKinematic();
}

// How far the path runs along `direction` from its first point while within `tolerance` of that line.
float StraightLength(const std::vector<glm::vec3>& path, const glm::vec3& direction, float tolerance) {
    if (path.size() < 2 || glm::length(direction) < 1e-6f) return 0.0f;
    const glm::vec3 d = glm::normalize(direction);
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        glm::vec3 offset = path[i] - path.front();
        float along = glm::dot(offset, d);
        if (glm::length(offset - d * along) > tolerance) break;
        length = std::max(length, along);
    }
    return length;
}

// The path from where it leaves the straight line along `direction`, `from` units out: that point of the line
// first, so that whatever draws the line up to there joins it, then the points beyond it.
std::vector<glm::vec3> PathFrom(const std::vector<glm::vec3>& path, const glm::vec3& direction, float from) {
    if (path.empty() || glm::length(direction) < 1e-6f) return path;
    const glm::vec3 d = glm::normalize(direction);
    std::vector<glm::vec3> rest{path.front() + d * from};
    size_t i = 1;
    while (i < path.size() && glm::dot(path[i] - path.front(), d) <= from)
        ++i;
    rest.insert(rest.end(), path.begin() + static_cast<std::ptrdiff_t>(i), path.end());
    return rest;
}

}  // namespace

void TrajectoryPreview::Describe(TypeBuilder<TrajectoryPreview>& t) {
    t.Field("arc", &TrajectoryPreview::arc);
    t.Field("marker", &TrajectoryPreview::marker);
    t.Field("warningMark", &TrajectoryPreview::warningMark);
    t.Field("lookAhead", &TrajectoryPreview::lookAhead);
    t.Field("stepsPerChord", &TrajectoryPreview::stepsPerChord);
    t.Field("maxBounces", &TrajectoryPreview::maxBounces);
    t.Field("ringSegments", &TrajectoryPreview::ringSegments);
    t.Field("ringRadiusScale", &TrajectoryPreview::ringRadiusScale);
    t.Field("screenMargin", &TrajectoryPreview::screenMargin);
    t.Field("keepClearOf", &TrajectoryPreview::keepClearOf);
    t.Field("color", &TrajectoryPreview::color);
    t.Field("warningColor", &TrajectoryPreview::warningColor);
    t.Field("playAreaMin", &TrajectoryPreview::playAreaMin);
    t.Field("playAreaMax", &TrajectoryPreview::playAreaMax);
    t.State("hasLanding", &TrajectoryPreview::hasLanding_);
    t.State("landingPoint", &TrajectoryPreview::landingPoint_);
    t.State("restPoint", &TrajectoryPreview::restPoint_);
    t.State("bounces", &TrajectoryPreview::bounces_);
    t.State("warning", &TrajectoryPreview::warning_);
}

void TrajectoryPreview::Predict(const ThrownPiece& piece) {
    const float dt = Time::fixedDeltaTime();
    const glm::vec3 g = Physics::gravity();
    const uint32_t mask = Physics::GetLayerCollisionMask(piece.layer);
    const float damping = piece.drag > 0.0f ? 1.0f / (1.0f + piece.drag * dt) : 1.0f;
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(lookAhead / dt)));
    const int chord = std::max(1, stepsPerChord);
    const float radius = piece.radius;

    path_.clear();
    path_.push_back(piece.from);
    hasLanding_ = false;
    bounces_ = 0;
    glm::vec3 x = piece.from, v = piece.velocity;
    bool sliding = false, ended = false;
    glm::vec3 ground{0.0f, 1.0f, 0.0f};  // the surface slid on
    float groundFriction = 0.0f;
    RaycastHit hit;

    auto land = [&](const glm::vec3& point) {
        if (hasLanding_) return;
        hasLanding_ = true;
        landingPoint_ = point;
        landingCentre_ = x;
    };
    auto end = [&](const glm::vec3& point, const glm::vec3& normal) {
        ended = true;
        restCentre_ = x;
        restPoint_ = point;
        restNormal_ = normal;
    };
    // One physics step; false once a slide has come to a stop it stays at.
    auto advance = [&](glm::vec3& at, glm::vec3& speed) {
        if (!sliding) {
            speed = (speed + g * dt) * damping;
            at += speed * dt;
            return true;
        }
        float into = -glm::dot(g, ground);  // gravity's push into the surface
        glm::vec3 along = g + ground * into;
        speed += along * dt;
        float s = glm::length(speed), slow = groundFriction * into * dt;
        if (s <= slow) {
            speed = glm::vec3(0.0f);
            if (glm::length(along) <= groundFriction * into) return false;
        } else {
            speed -= speed / s * slow;
        }
        speed *= damping;
        at += speed * dt;
        return true;
    };
    // The sphere from a to b (lifted off the surface while sliding); true with `hit` filled when it meets
    // something it moves into.
    auto sweep = [&](const glm::vec3& a, const glm::vec3& b) {
        glm::vec3 lift = sliding ? ground * kLift : glm::vec3(0.0f);
        glm::vec3 d = b - a;
        float length = glm::length(d);
        return length > 1e-6f &&
               Physics::SphereCast(a + lift, radius, d, hit, length, mask, QueryTriggerInteraction::Ignore) &&
               glm::dot(d, hit.normal) < 0.0f;
    };
    // The contact with a fixed collider met in a step of `length` that began `gap` off its surface and
    // closed `closing` of it, as the world resolves it.
    auto bounce = [&](float gap, float closing, float length) {
        const Collider* other = hit.collider.get();
        PhysicsMaterial m = other ? other->material() : PhysicsMaterial{kDefaultFriction, 0.0f};
        float friction = (piece.friction + m.friction) * 0.5f;
        float bounciness = (piece.bounciness + m.bounciness) * 0.5f;
        glm::vec3 n = hit.normal;
        float in = -glm::dot(v, n);
        if (in > 0.0f) {
            float out = in > kBounceSpeed ? in * bounciness : 0.0f;
            glm::vec3 tangent = v + n * in;
            // The push that stops it, and with it friction. A step that begins in contact and is fast
            // enough to be swept also meets the swept sphere's predicted contact, which pushes once more
            // (measured: a piece landing so loses up to twice the speed along the floor).
            float pushed = in;
            if (gap < kContactGap) {
                pushed = std::max(0.0f, in - gap / dt);
                float predicted = gap + (1.0f - kSweptSize) * radius;
                if (piece.continuous && length > kSweptStep * radius && closing > predicted)
                    pushed += std::max(0.0f, in - predicted / dt);
            }
            float t = glm::length(tangent), cut = friction * (pushed + out);
            tangent *= t > cut ? (t - cut) / t : 0.0f;
            v = tangent + n * out;
        }
        bool standable = n.y >= kStandable;
        if (standable) land(hit.point);
        if (standable && glm::dot(v, n) < kLeaving) {
            sliding = true;
            ground = n;
            groundFriction = friction;
            v -= n * glm::dot(v, n);
            return;
        }
        x += n * kSeparation;
        if (++bounces_ > maxBounces) end(hit.point, n);
    };

    int step = 0;
    while (step < maxSteps && !ended) {
        const size_t first = path_.size();
        const glm::vec3 chordStart = x, chordV = v;
        const int n = std::min(chord, maxSteps - step);
        int taken = 0;
        bool resting = false;
        while (taken < n && !resting) {
            resting = !advance(x, v);
            path_.push_back(x);
            ++taken;
        }
        if (!sweep(chordStart, x)) {
            step += taken;
            if (resting) {
                end(x - ground * radius, ground);
                break;
            }
            if (!sliding) continue;
            // Still on something to stand on? It may have run off an edge, or onto another slope.
            RaycastHit under;
            bool held = Physics::Raycast(x, -ground, under, radius + kSupportReach, mask,
                                         QueryTriggerInteraction::Ignore) &&
                        !IsPiece(under) && under.normal.y >= kStandable;
            if (!held) {
                sliding = false;
            } else if (glm::dot(under.normal, ground) < 0.999f) {
                ground = under.normal;
                v -= ground * glm::dot(v, ground);
            }
            continue;
        }
        // Something lies across the chord: walk its steps one by one to the first that meets it.
        path_.resize(first);
        x = chordStart;
        v = chordV;
        for (int i = 0; i < taken; ++i) {
            glm::vec3 next = x, nextV = v;
            bool moving = advance(next, nextV);
            if (sweep(x, next)) {
                float length = glm::length(next - x);
                glm::vec3 dir = (next - x) / length;
                float facing = -glm::dot(dir, hit.normal);
                x += dir * hit.distance;
                v = nextV;  // the world's velocity in that step, gravity added
                path_.push_back(x);
                step += i + 1;
                if (IsPiece(hit)) {
                    land(hit.point);
                    end(hit.point, hit.normal);
                } else {
                    bounce(hit.distance * facing, length * facing, length);
                }
                break;
            }
            x = next;
            v = nextV;
            path_.push_back(x);
            if (!moving || i + 1 == taken) {
                // The sweep of the whole chord met what its steps, one by one, slip past.
                step += i + 1;
                if (!moving) end(x - ground * radius, ground);
                break;
            }
        }
    }
    if (!ended) {
        restCentre_ = x;
        restNormal_ = sliding ? ground : glm::vec3(0.0f, 1.0f, 0.0f);
        restPoint_ = x - restNormal_ * radius;
    }

    bool inside = hasLanding_ && glm::all(glm::greaterThanEqual(restPoint_, playAreaMin)) &&
                  glm::all(glm::lessThanEqual(restPoint_, playAreaMax));
    // The zone counts a piece by its collider, so the piece's centre decides; a rest above the zone (on a
    // piece over the strip) is in it too, so only the zone's footprint counts.
    warning_ = !inside || InDangerZone(restCentre_);
    launchDirection_ = piece.velocity;
    straightLength_ = StraightLength(path_, piece.velocity, straightTolerance);
    Draw(radius);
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

glm::vec3 TrajectoryPreview::OnScreen(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& w,
                                      float radius) {
    const Camera* cam = Camera::main();
    if (!cam) return centre;
    if (!barsLooked_) {
        barsLooked_ = true;
        for (const std::string& path : keepClearOf) {
            GameObject* bar = engine().Find(path);
            if (auto* rect = bar ? dynamic_cast<RectTransform*>(&bar->transform()) : nullptr)
                bars_.emplace_back(rect);
            else
                Log::Warning("TrajectoryPreview: no UI rectangle at keepClearOf path " + path);
        }
    }
    const float width = static_cast<float>(cam->pixelWidth()),
                height = static_cast<float>(cam->pixelHeight());
    const float margin = std::min({screenMargin, width * 0.25f, height * 0.25f});
    constexpr int kSamples = 16;
    glm::vec3 at = centre;
    // A few Newton steps on the ring's overflow past the screen's edges, moving it along its own surface.
    for (int round = 0; round < 4; ++round) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < kSamples; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / kSamples;
            glm::vec3 s = cam->WorldToScreenPoint(at + (u * std::cos(a) + w * std::sin(a)) * radius);
            if (s.z <= 0.0f) return at;  // behind the camera: nothing sensible to fit
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        glm::vec2 push(0.0f);
        if (lo.x < margin) push.x = margin - lo.x;
        if (hi.x > width - margin) push.x = width - margin - hi.x;
        if (lo.y < margin) push.y = margin - lo.y;
        if (hi.y > height - margin) push.y = height - margin - hi.y;
        // Out of a bar it overlaps, up or down, whichever is nearer.
        for (const Ref<RectTransform>& bar : bars_) {
            if (!bar || !bar->gameObject().activeInHierarchy() || push.y != 0.0f) continue;
            glm::vec2 barLo(1e9f), barHi(-1e9f);
            for (const glm::vec3& corner : bar->GetWorldCorners()) {
                barLo = glm::min(barLo, glm::vec2(corner));
                barHi = glm::max(barHi, glm::vec2(corner));
            }
            if (lo.y > barHi.y + margin || hi.y < barLo.y - margin || lo.x > barHi.x || hi.x < barLo.x)
                continue;
            float up = barHi.y + margin - lo.y, down = barLo.y - margin - hi.y;
            push.y = up < -down ? up : down;
        }
        if (push == glm::vec2(0.0f)) return at;
        glm::vec2 c(cam->WorldToScreenPoint(at));
        glm::vec2 du = glm::vec2(cam->WorldToScreenPoint(at + u)) - c;
        glm::vec2 dw = glm::vec2(cam->WorldToScreenPoint(at + w)) - c;
        float det = du.x * dw.y - du.y * dw.x;
        if (std::fabs(det) < 1e-6f) return at;
        float a = (push.x * dw.y - push.y * dw.x) / det, b = (du.x * push.y - du.y * push.x) / det;
        at += u * (a * 1.05f) + w * (b * 1.05f);
    }
    return at;
}

void TrajectoryPreview::Draw(float radius) {
    glm::vec4 look = warning_ ? warningColor : color;
    if (arc) {
        arc->useWorldSpace = true;
        arc->SetPositions(PathFrom(path_, launchDirection_, straightLength_));
        arc->SetColor(look);
    }
    glm::vec3 ringCentre = restPoint_;
    if (marker) {
        marker->SetEnabled(hasLanding_);
        if (hasLanding_) {
            // A ring on the surface under the rest, lifted a little off it so it is not lost in the floor.
            glm::vec3 n = glm::length(restNormal_) > 1e-6f ? glm::normalize(restNormal_) : glm::vec3(0, 1, 0);
            glm::vec3 u = glm::normalize(
                glm::cross(n, std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
            glm::vec3 w = glm::cross(n, u);
            float r = radius * ringRadiusScale;
            ringCentre = OnScreen(restPoint_ + n * 0.03f, u, w, r);
            int count = std::max(3, ringSegments);
            std::vector<glm::vec3> ring;
            ring.reserve(static_cast<size_t>(count) + 1);
            for (int i = 0; i <= count; ++i) {
                float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
                ring.push_back(ringCentre + (u * std::cos(a) + w * std::sin(a)) * r);
            }
            marker->useWorldSpace = true;
            marker->SetPositions(std::move(ring));
            marker->SetColor(look);
        }
    }
    if (warningMark) {
        bool show = warning_ && hasLanding_;
        if (warningMark->activeSelf() != show) warningMark->SetActive(show);
        if (show) warningMark->transform().SetPosition(ringCentre);
    }
}

}  // namespace fl
