/*
 * Picks the next throw or the piece to smash from a snapshot of the board, keeping no state
 * between calls. A throw is sought in two stages, first onto a resting piece of the same rank,
 * then onto a free spot. In both, PullToward solves for the pull that lands on the candidate,
 * ArcReaches walks the sampled flight against walls and pieces, and the best score among the
 * survivors wins. PullToward and Arc must assume the same launch speed and gravity, so a change to
 * one needs the other. An empty result means that no candidate passed.
 */
#include "platform/app/AutoplayAim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace fl {
namespace {

constexpr float kRestingSpeed = 0.6f;  // a piece slower than this is a target that stays where it is

float Speed(const PieceView& p) {
    return glm::length(p.velocity);
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

std::string Where(const char* what, const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f, %.1f)", what, p.x, p.y, p.z);
    return buf;
}

// Whether the arc reaches `target` (within `reach` of its centre) before it meets any other piece or leaves
// the board. Pieces the arc only grazes by a few centimetres do not count: the contact would still merge or
// nudge the thrown piece on.
bool ArcReaches(const ThrowModel& model, const BoardBounds& bounds, const glm::vec3& pull,
                const glm::vec3& target, float reach, uint64_t targetId,
                const std::vector<PieceView>& board) {
    // The flight is followed to `reach` below the target's centre. The target is tested first, so
    // a piece touching a wall or a neighbour can still be hit. The near edge needs no test, as
    // throws fly toward larger z.
    for (const glm::vec3& q : Arc(model, pull, target.y - reach)) {
        if (glm::length(q - target) <= reach) return true;
        if (q.x < bounds.minX + model.radius || q.x > bounds.maxX - model.radius ||
            q.z > bounds.maxZ - model.radius)
            return false;
        for (const PieceView& o : board)
            if (o.id != targetId && glm::length(q - o.position) < model.radius + o.radius - 0.05f)
                return false;
    }
    return false;
}

bool NearTier(const PieceView& at, int rank, const std::vector<PieceView>& board, float within) {
    return std::any_of(board.begin(), board.end(), [&](const PieceView& o) {
        // `within` is the gap between surfaces, not centres: radii 0.5 and 0.7 with `within` 1.0
        // accept centres less than 2.2 apart.
        return o.id != at.id && o.rank == rank &&
               glm::length(o.position - at.position) < at.radius + o.radius + within;
    });
}

std::optional<ThrowChoice> OntoPartner(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                       const std::vector<PieceView>& board) {
    std::optional<ThrowChoice> best;
    float bestScore = -1e9f;
    for (const PieceView& t : board) {
        // The aim is solved for a fixed point, so a piece that is moving, merging or kinematic is
        // no target. It still blocks the arc to others.
        if (t.rank != rank || t.merging || t.kinematic || Speed(t) > kRestingSpeed) continue;
        std::optional<glm::vec3> pull = PullToward(model, t.position);
        if (!pull || !ArcReaches(model, bounds, *pull, t.position, model.radius + t.radius, t.id, board))
            continue;
        // Shorter pulls score higher, but a follow-up merge outweighs them: a pull of 4 beside the
        // next rank gets 8 + 3 = 11, and a pull of 1 without it 9.5.
        float score = 10.0f - 0.5f * glm::length(*pull);
        if (NearTier(t, rank + 1, board, 1.0f)) score += 3.0f;  // the merge's product meets its own tier
        if (t.position.z < bounds.dangerMaxZ) score -= 2.0f;
        if (score > bestScore) {
            bestScore = score;
            best = ThrowChoice{*pull, t.position, t.id, Where(t.tier.c_str(), t.position)};
        }
    }
    return best;
}

std::optional<ThrowChoice> OntoFreeSpot(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                        const std::vector<PieceView>& board) {
    const float r = model.radius;
    std::optional<ThrowChoice> best;
    float bestScore = -1e9f;
    // The grid starts 2 units beyond the danger line, and its 0.3 margin keeps the piece off the
    // walls.
    for (float z = bounds.dangerMaxZ + 2.0f; z <= bounds.maxZ - r - 0.3f; z += 0.5f)
        for (float x = bounds.minX + r + 0.3f; x <= bounds.maxX - r - 0.3f; x += 0.5f) {
            glm::vec3 spot(x, r, z);
            float clearance = 3.0f;
            bool nearNext = false;
            for (const PieceView& o : board) {
                float gap = FlatDistance(spot, o.position) - r - o.radius;
                clearance = std::min(clearance, gap);
                if (o.rank == rank + 1 && gap < 1.0f) nearNext = true;
            }
            // Rejects tight spots before the costlier arc test. Clearance is the smallest surface
            // gap to any piece, moving ones included.
            if (clearance < 0.15f) continue;
            std::optional<glm::vec3> pull = PullToward(model, spot);
            if (!pull || !ArcReaches(model, bounds, *pull, spot, 0.05f, 0, board)) continue;
            // Room around it, next to the tier it will become, and from the back of the board forward, so
            // that the strip in front of the slingshot stays empty longest.
            float score = std::min(clearance, 1.5f) + (nearNext ? 1.5f : 0.0f) +
                          0.12f * (z - bounds.dangerMaxZ) - 0.05f * std::abs(x);
            // A gap of 0.8 beside the next rank gives 0.8 + 1.5 = 2.3 and beats open space, capped
            // at 1.5, at the same z and x. On a tie the earlier spot stays, the one nearer the
            // danger line.
            if (score > bestScore) {
                bestScore = score;
                best = ThrowChoice{*pull, spot, 0, Where("free spot", spot)};
            }
        }
    return best;
}

}  // namespace

std::optional<glm::vec3> PullToward(const ThrowModel& model, const glm::vec3& target) {
    float drop = model.rest.y - target.y;
    if (drop <= 0.0f || model.mass <= 0.0f || model.gravity <= 0.0f) return std::nullopt;
    // The launch is level, so the fall time depends on the drop alone, and a target at or above
    // the rest height has no solution.
    float t = std::sqrt(2.0f * drop / model.gravity);
    float k = model.shootForce / model.mass;
    // rest + p + (-p k) t = target  =>  p = (target - rest) / (1 - k t), in the drag plane.
    float denom = 1.0f - k * t;
    // Near k t = 1 every pull lands at about the same place, and the division would blow up. With
    // k t = 5 the divisor is -4: a target 8 ahead needs a pull of -2, and the flight covers 10
    // from there.
    if (std::abs(denom) < 1e-4f) return std::nullopt;
    glm::vec3 pull((target.x - model.rest.x) / denom, 0.0f, (target.z - model.rest.z) / denom);
    float length = glm::length(pull);
    if (length > model.maxStretch || length < model.minPull || pull.z > 0.0f) return std::nullopt;
    return pull;
}

std::vector<glm::vec3> Arc(const ThrowModel& model, const glm::vec3& pull, float floorY, float step) {
    std::vector<glm::vec3> points;
    glm::vec3 start = model.rest + pull;
    glm::vec3 velocity = -pull * (model.shootForce / model.mass);
    // The first point at or below `floorY` is included. Ten seconds bounds the walk if the floor
    // is never met, and `step` must be positive.
    for (float t = 0.0f; t < 10.0f; t += step) {
        glm::vec3 q = start + velocity * t + glm::vec3(0.0f, -0.5f * model.gravity * t * t, 0.0f);
        points.push_back(q);
        if (q.y <= floorY) break;
    }
    return points;
}

std::optional<ThrowChoice> ChooseThrow(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                       const std::vector<PieceView>& board) {
    // The two stages score on different scales, so their scores are never compared: any reachable
    // partner beats every free spot.
    if (auto partner = OntoPartner(model, bounds, rank, board)) return partner;
    return OntoFreeSpot(model, bounds, rank, board);
}

std::optional<PieceView> ChooseSmashTarget(const BoardBounds& bounds, const std::vector<PieceView>& board,
                                           float stuckHeight, bool rescueOnly) {
    const PieceView* best = nullptr;
    auto consider = [&](const PieceView& p, bool better) {
        // The first candidate is taken whatever `better` says. Callers test `best &&` first
        // because the argument is evaluated before this runs.
        if (!best || better) best = &p;
    };
    for (const PieceView& p : board)
        if (!p.kinematic && !p.merging && p.position.z < bounds.dangerMaxZ && p.position.y < 3.0f)
            consider(p, best && p.position.z < best->position.z);
    // A low piece in the danger strip, the one with the smallest z, goes before any high one.
    if (best) return *best;
    for (const PieceView& p : board)
        if (!p.kinematic && !p.merging && p.position.y > stuckHeight - 1.0f)
            consider(p, best && p.position.y > best->position.y);
    if (best || rescueOnly) return best ? std::optional<PieceView>(*best) : std::nullopt;
    // No rescue needed: clear the lowest tier that has no partner on the board.
    for (const PieceView& p : board) {
        if (p.kinematic || p.merging || p.rank < 0) continue;
        // Merging and kinematic pieces count as partners here, though they can't be targets. With
        // ranks 0, 0, 2 and 3 the choice is 2, since the zeros have each other.
        bool partner = std::any_of(board.begin(), board.end(),
                                   [&](const PieceView& o) { return o.id != p.id && o.rank == p.rank; });
        if (!partner) consider(p, best && p.rank < best->rank);
    }
    return best ? std::optional<PieceView>(*best) : std::nullopt;
}

}  // namespace fl
