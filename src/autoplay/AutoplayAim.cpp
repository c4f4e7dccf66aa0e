#include "autoplay/AutoplayAim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

namespace fl {
namespace {

constexpr float kRestingSpeed = 0.6f;  // a piece slower than this is a target that stays where it is
constexpr float kStepLength = 0.1f;    // of the model's path between contact checks
constexpr float kNever = -1e9f;
constexpr float kGraze = 0.03f;  // a path this close to a surface only grazes it (the floor it rolls on)
constexpr float kOnTop = 0.95f;  // a surface this level (under 18 degrees) is one a piece rests on
constexpr float kBlockedPenalty = 25.0f;  // below any clean throw's score
// Bounds on the model's path and on the pulls tried, so that values no throw could have (a mass of 0, a
// stretch of 1e30) cost a bounded time instead of a frame that never ends.
constexpr int kMaxSteps = 10000;
constexpr float kLongestPull = 10.0f;

std::string Where(const char* what, const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f, %.1f)", what, p.x, p.y, p.z);
    return buf;
}

const PieceView* Touched(const glm::vec3& at, float radius, const std::vector<PieceView>& board) {
    for (const PieceView& o : board)
        if (!o.merging && glm::length(at - o.position) < radius + o.radius) return &o;
    return nullptr;
}

// Whether the path at `at` runs into an obstacle; `normal` is then its surface's there.
bool Blocking(const BoardBounds& b, const glm::vec3& at, float radius, glm::vec3& normal) {
    for (const Obstacle& o : b.obstacles)
        if (SurfaceDistance(o, at, &normal) < radius - kGraze) return true;
    return false;
}

bool OutOfBounds(const BoardBounds& b, const glm::vec3& at, float radius) {
    return at.x < b.minX + radius || at.x > b.maxX - radius || at.z > b.maxZ - radius;
}

glm::vec3 IntoBounds(const BoardBounds& b, glm::vec3 at, float radius) {
    at.x = std::clamp(at.x, b.minX + radius, b.maxX - radius);
    at.z = std::min(at.z, b.maxZ - radius);
    return at;
}

bool NearTier(const glm::vec3& at, float radius, int rank, uint64_t except,
              const std::vector<PieceView>& board, float within) {
    return std::any_of(board.begin(), board.end(), [&](const PieceView& o) {
        return o.id != except && o.rank == rank && !o.merging &&
               glm::length(o.position - at) < radius + o.radius + within;
    });
}

// How good a place `at` is for a piece of `rank` to stay: behind the danger strip by all means, towards the
// back, beside the tier it will become, low.
float PlaceScore(const BoardBounds& b, const glm::vec3& at, float radius, int rank,
                 const std::vector<PieceView>& board) {
    if (at.z < b.dangerMaxZ + 0.5f) return kNever;
    float score = 20.0f + 0.4f * (at.z - b.dangerMaxZ);
    if (NearTier(at, radius, rank + 1, 0, board, 1.2f)) score += 6.0f;
    if (at.y > 2.5f) score -= 15.0f;
    // Pieces kept together meet their partners when merges make them: stay near the biggest piece.
    const PieceView* anchor = nullptr;
    for (const PieceView& p : board)
        if (!p.merging && (!anchor || p.rank > anchor->rank)) anchor = &p;
    if (anchor) score -= 0.5f * glm::length(glm::vec2(at.x - anchor->position.x, at.z - anchor->position.z));
    return score;
}

// A throw that knocks `hit` on along `direction` into a resting piece of its own tier close by: the way to
// merge the tiers that are never thrown. 0 when there is no such partner.
float PushScore(const PieceView& hit, const glm::vec3& direction, const std::vector<PieceView>& board) {
    float best = 0.0f;
    for (const PieceView& o : board) {
        if (o.id == hit.id || o.rank != hit.rank || o.rank < 0 || o.merging) continue;
        glm::vec3 apart = o.position - hit.position;
        apart.y = 0.0f;
        float gap = glm::length(apart) - o.radius - hit.radius;
        if (gap > 0.8f || glm::length(apart) < 1e-4f) continue;
        float aligned = glm::dot(glm::normalize(apart), direction);
        if (aligned < 0.7f) continue;
        best = std::max(best, 10.0f + 8.0f * static_cast<float>(hit.rank) + 10.0f * aligned - 10.0f * gap);
    }
    return best;
}

float Score(const ThrowModel& m, const BoardBounds& b, int rank, const ThrowOutcome& o,
            const std::vector<PieceView>& board, const PieceView** target) {
    *target = nullptr;
    const PieceView* touched = nullptr;
    for (const PieceView& p : board)
        if (p.id == o.touches) touched = &p;
    if (o.blocked) return PlaceScore(b, o.end, m.radius, rank, board) - kBlockedPenalty;
    if (!touched) return PlaceScore(b, o.end, m.radius, rank, board);
    if (touched->rank == rank && touched->rank >= 0 && !touched->kinematic &&
        glm::length(touched->velocity) < kRestingSpeed) {
        *target = touched;
        float score = o.landed ? 60.0f + 20.0f * std::min(o.slack, 2.0f) : 100.0f;
        if (NearTier(touched->position, touched->radius, rank + 1, touched->id, board, 1.0f)) score += 10.0f;
        if (touched->position.z < b.dangerMaxZ) score -= 5.0f;
        return score;
    }
    if (float push = PushScore(*touched, o.direction, board); push > 0.0f) return 40.0f + push;
    float score = PlaceScore(b, o.end, m.radius, rank, board) - 5.0f;
    if (touched->rank == rank + 1) score += 6.0f;
    return score;
}

}  // namespace

float SurfaceDistance(const Obstacle& o, const glm::vec3& p, glm::vec3* normal) {
    glm::vec3 n{0.0f, 1.0f, 0.0f};
    float distance;
    if (o.box) {
        glm::vec3 local = glm::inverse(o.rotation) * (p - o.centre);
        glm::vec3 outside = glm::max(glm::abs(local) - o.halfExtents, glm::vec3(0.0f));
        if (glm::length(outside) > 0.0f) {
            distance = glm::length(outside);
            n = glm::sign(local) * outside / distance;
        } else {
            // Inside: out through the nearest face.
            glm::vec3 depth = o.halfExtents - glm::abs(local);
            int axis = depth.x < depth.y ? (depth.x < depth.z ? 0 : 2) : (depth.y < depth.z ? 1 : 2);
            distance = -depth[axis];
            n = glm::vec3(0.0f);
            n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
        }
        n = o.rotation * n;
    } else {
        glm::vec3 segment = o.b - o.a;
        float length2 = glm::dot(segment, segment);
        float t = length2 > 0.0f ? std::clamp(glm::dot(p - o.a, segment) / length2, 0.0f, 1.0f) : 0.0f;
        glm::vec3 apart = p - (o.a + segment * t);
        float length = glm::length(apart);
        if (length > 1e-5f) n = apart / length;
        distance = length - o.radius;
    }
    if (normal) *normal = n;
    return distance;
}

std::optional<glm::vec3> PullToward(const ThrowModel& model, const glm::vec3& target) {
    float drop = model.rest.y - target.y;
    if (drop <= 0.0f || model.mass <= 0.0f || model.gravity <= 0.0f) return std::nullopt;
    float t = std::sqrt(2.0f * drop / model.gravity);
    float k = model.shootForce / model.mass;
    // rest + p + (-p k) t = target  =>  p = (target - rest) / (1 - k t), in the drag plane.
    float denom = 1.0f - k * t;
    if (std::abs(denom) < 1e-4f) return std::nullopt;
    glm::vec3 pull((target.x - model.rest.x) / denom, 0.0f, (target.z - model.rest.z) / denom);
    float length = glm::length(pull);
    if (length > model.maxStretch || length < model.minPull || pull.z > 0.0f) return std::nullopt;
    return pull;
}

ThrowOutcome PredictThrow(const ThrowModel& model, const BoardBounds& bounds, const glm::vec3& pull,
                          const std::vector<PieceView>& board) {
    const float r = model.radius;
    ThrowOutcome out;
    glm::vec3 at = model.rest + pull;
    glm::vec3 velocity = -pull * (model.shootForce / model.mass);
    velocity.y = 0.0f;
    float speed = glm::length(velocity);
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        out.end = at;
        return out;
    }
    out.direction = velocity / speed;
    // The arc, in steps of about kStepLength along the ground (longer ones for a speed no throw reaches).
    float dt = std::clamp(kStepLength / speed, 5.0f / kMaxSteps, 0.02f);
    for (float t = 0.0f; t < 5.0f && at.y > r; t += dt) {
        at += velocity * dt - glm::vec3(0.0f, 0.5f * model.gravity * dt * dt, 0.0f);
        velocity.y -= model.gravity * dt;
        at.y = std::max(at.y, r);
        if (const PieceView* p = Touched(at, r, board)) {
            out.touches = p->id;
            out.end = at;
            return out;
        }
        if (OutOfBounds(bounds, at, r)) {
            out.end = IntoBounds(bounds, at, r);
            return out;
        }
        glm::vec3 normal;
        if (Blocking(bounds, at, r, normal)) {
            if (normal.y >= kOnTop) break;  // came down on top of it: the slide goes on from here
            out.blocked = true;
            out.end = at;
            return out;
        }
    }
    // The slide.
    out.landed = true;
    glm::vec3 along = glm::vec3(velocity.x, 0.0f, velocity.z) / speed;
    float slide =
        std::min(std::max(0.0f, speed - model.slideFreeSpeed) * model.slidePerSpeed, kMaxSteps * kStepLength);
    for (float d = 0.0f; d < slide; d += kStepLength) {
        at += along * kStepLength;
        if (const PieceView* p = Touched(at, r, board)) {
            out.touches = p->id;
            out.slack = slide - d;
            break;
        }
        if (OutOfBounds(bounds, at, r)) {
            at = IntoBounds(bounds, at, r);
            break;
        }
        glm::vec3 normal;
        if (Blocking(bounds, at, r, normal) && normal.y < kOnTop) {
            out.blocked = true;
            break;
        }
    }
    out.end = at;
    return out;
}

std::optional<ThrowChoice> ChooseThrow(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                       const std::vector<PieceView>& board) {
    std::vector<glm::vec3> pulls;
    for (const PieceView& p : board)
        if (p.rank == rank && !p.merging)
            if (auto pull = PullToward(model, p.position)) pulls.push_back(*pull);
    for (float degrees = -35.0f; degrees <= 35.0f; degrees += 2.5f)
        for (float length = 0.2f; length <= std::min(model.maxStretch, kLongestPull) + 1e-4f;
             length += 0.05f) {
            float a = glm::radians(degrees);
            pulls.push_back(glm::vec3(-std::sin(a), 0.0f, -std::cos(a)) * length);
        }

    std::optional<ThrowChoice> best;
    float bestScore = kNever;
    for (const glm::vec3& pull : pulls) {
        ThrowOutcome outcome = PredictThrow(model, bounds, pull, board);
        const PieceView* target = nullptr;
        float score = Score(model, bounds, rank, outcome, board, &target);
        if (score <= bestScore) continue;
        bestScore = score;
        best =
            ThrowChoice{pull, outcome, target ? target->id : 0,
                        target ? Where(target->tier.c_str(), target->position) : Where("rest", outcome.end)};
    }
    if (bestScore <= kNever) return std::nullopt;
    return best;
}

std::optional<PieceView> ChooseSmashTarget(const BoardBounds& bounds, const std::vector<PieceView>& board,
                                           float stuckHeight, bool rescueOnly) {
    const PieceView* best = nullptr;
    auto consider = [&](const PieceView& p, bool better) {
        if (!best || better) best = &p;
    };
    for (const PieceView& p : board)
        if (!p.kinematic && !p.merging && p.position.z < bounds.dangerMaxZ && p.position.y < 3.0f)
            consider(p, best && p.position.z < best->position.z);
    if (best) return *best;
    for (const PieceView& p : board)
        if (!p.kinematic && !p.merging && p.position.y > stuckHeight - 1.0f)
            consider(p, best && p.position.y > best->position.y);
    if (best || rescueOnly) return best ? std::optional<PieceView>(*best) : std::nullopt;
    // No rescue needed: clear the lowest tier that has no partner on the board.
    for (const PieceView& p : board) {
        if (p.kinematic || p.merging || p.rank < 0) continue;
        bool partner = std::any_of(board.begin(), board.end(),
                                   [&](const PieceView& o) { return o.id != p.id && o.rank == p.rank; });
        if (!partner) consider(p, best && p.rank < best->rank);
    }
    return best ? std::optional<PieceView>(*best) : std::nullopt;
}

}  // namespace fl
