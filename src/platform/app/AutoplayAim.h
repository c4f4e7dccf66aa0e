#pragma once
// How the autoplay bot chooses a throw. The slingshot throws from its horizontal drag plane: a pull `p` (the
// piece's offset from the rest point) gives the piece the velocity -p * shootForce / mass, level, from the
// height of the rest point. Flight is then a plain ballistic arc, so the pull that brings the piece's centre
// over a point at a given height has a closed form, and the arc can be checked against the pieces on the
// board before the bot commits to it.
//
// Choice, in order: a throw onto a resting piece of the same tier whose arc no other piece blocks (the
// nearest such piece on the line of sight, preferring targets that sit next to a piece of the tier the merge
// makes); otherwise the free spot that keeps the board tidy: clear of other pieces, near a piece of the next
// tier up, out of the danger strip in front of the slingshot.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/app/AutoplayView.h"

namespace fl {

struct ThrowModel {
    glm::vec3 rest{0.0f, 4.0f, -8.0f};  // the slingshot's rest point; the drag plane is horizontal through it
    float shootForce = 30.0f;           // impulse per unit of pull
    float mass = 3.0f;                  // of the thrown piece
    float radius = 0.35f;               // of the thrown piece
    float gravity = 9.81f;
    float maxStretch = 2.0f;
    float minPull = 0.1f;  // shorter pulls throw at a fixed strength; the bot never uses them
};

// The play area the bot aims into (world units; the floor's top is y = 0).
struct BoardBounds {
    float minX = -4.5f, maxX = 4.5f;
    float minZ = -11.0f, maxZ = 8.5f;
    float dangerMaxZ = -3.5f;  // the strip in front of the slingshot that starts the countdown
};

// The pull that brings the piece's centre over `target` when it has come down to the target's height; none
// when that needs more than maxStretch, less than minPull, or a throw backwards.
std::optional<glm::vec3> PullToward(const ThrowModel& model, const glm::vec3& target);

// The piece's centre along the arc of a pull, every `step` seconds, until it is at or below `floorY`.
std::vector<glm::vec3> Arc(const ThrowModel& model, const glm::vec3& pull, float floorY, float step = 0.02f);

struct ThrowChoice {
    glm::vec3 pull{0.0f};
    glm::vec3 aimAt{0.0f};
    uint64_t targetId = 0;  // the piece aimed at; 0 for a free spot
    std::string why;        // "Hut at (1.2, 0.4, 3.0)" or "free spot at ..."
};

// The throw for the current piece (tier rank `rank`, radius in `model`) onto `board`; none when no pull
// reaches anywhere useful.
std::optional<ThrowChoice> ChooseThrow(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                       const std::vector<PieceView>& board);

// The board piece the bot would strike with the hammer to rescue the level: one in the danger strip, else
// the highest above `stuckHeight`, else the lowest-tier piece with no partner of its tier; none when nothing
// is worth it.
std::optional<PieceView> ChooseSmashTarget(const BoardBounds& bounds, const std::vector<PieceView>& board,
                                           float stuckHeight, bool rescueOnly);

}  // namespace fl
