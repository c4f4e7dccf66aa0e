#pragma once
// How the autoplay bot chooses a throw. The slingshot throws from its horizontal drag plane: a pull `p` (the
// piece's offset from the rest point) gives the piece the level velocity -p * shootForce / mass. The bot
// predicts each candidate pull with a small model of its own instead of a copy of the physics world: a
// ballistic arc down to the floor, then a slide along the throw's direction (pieces keep their rotation
// frozen, so a fast one skids on; measured on the board: a landing below about 8.8 units per second stops
// where it lands, each unit per second above that slides about one unit further), ending at the first piece
// or wall it meets. That is close enough to say which piece a throw touches first, which is what a merge
// needs, and where a throw that touches nothing comes to rest.
//
// Choice: among a fan of pulls (and the exact pull onto each same-tier piece), the best-scoring outcome: a
// first touch on a resting piece of the same tier above all (in flight, or well within the slide: the slide
// is the rougher half of the model), better still next to a piece of the tier that merge makes; otherwise a
// resting place clear of other pieces, beside a piece of the next tier up, towards the back of the board;
// never a resting place in the danger strip in front of the slingshot.
//
// Obstacles: the stage's fixed colliders (a rock, posts, a ramp, inner walls) are shapes the model's path
// meets. Coming down on top of one is a landing at that height; meeting one from the side is a bounce the
// model cannot follow, so such a throw scores below every clean one and is chosen only when nothing else is
// left.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "autoplay/AutoplayView.h"

namespace fl {

struct ThrowModel {
    glm::vec3 rest{0.0f, 4.0f, -8.0f};  // the slingshot's rest point; the drag plane is horizontal through it
    float shootForce = 30.0f;           // impulse per unit of pull
    float mass = 3.0f;                  // of the thrown piece
    float radius = 0.35f;               // of the thrown piece
    float gravity = 9.81f;
    float maxStretch = 2.0f;
    float minPull = 0.1f;         // shorter pulls throw at a fixed strength; the bot never uses them
    float slideFreeSpeed = 8.8f;  // a piece landing slower than this stops where it lands
    float slidePerSpeed = 1.0f;   // units of slide per unit of landing speed above that
};

// A fixed collider in world space: a box, or a capsule (a sphere when both ends coincide).
struct Obstacle {
    bool box = false;
    glm::vec3 centre{0.0f};             // box
    glm::quat rotation{1.0f, 0, 0, 0};  // box
    glm::vec3 halfExtents{0.5f};        // box
    glm::vec3 a{0.0f}, b{0.0f};         // capsule: the ends of its middle segment
    float radius = 0.5f;                // capsule
};
// The distance from `p` to the obstacle's surface (0 or less inside) and the surface's outward normal there.
float SurfaceDistance(const Obstacle& o, const glm::vec3& p, glm::vec3* normal = nullptr);

// The play area the bot aims into (world units; the floor's top is y = 0).
struct BoardBounds {
    float minX = -4.5f, maxX = 4.5f;
    float minZ = -11.0f, maxZ = 8.5f;
    float dangerMaxZ = -3.5f;  // the strip in front of the slingshot that starts the countdown
    // Every fixed collider of the stage. The floor and the outer walls may be among them: a path inside the
    // bounds above only grazes those, which does not count as meeting them.
    std::vector<Obstacle> obstacles;
};

// The pull that brings the piece's centre over `target` when it has come down to the target's height; none
// when that needs more than maxStretch, less than minPull, or a throw backwards.
std::optional<glm::vec3> PullToward(const ThrowModel& model, const glm::vec3& target);

// What the model says a pull does.
struct ThrowOutcome {
    uint64_t touches = 0;  // the piece touched first; 0 when none
    glm::vec3 end{0.0f};   // where the thrown piece's centre is at that touch, or where it stops
    bool landed = false;   // it came down on the floor (or on top of an obstacle) before touching anything
    bool blocked = false;  // it met an obstacle from the side: where it goes from there is anyone's guess
    float slack = 0.0f;    // a touch while sliding: how much further the slide would have gone
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // of the throw, level
};
ThrowOutcome PredictThrow(const ThrowModel& model, const BoardBounds& bounds, const glm::vec3& pull,
                          const std::vector<PieceView>& board);

struct ThrowChoice {
    glm::vec3 pull{0.0f};
    ThrowOutcome outcome;
    uint64_t targetId = 0;  // a same-tier piece the throw touches first; 0 when it merges with nothing
    std::string why;        // "Hut at (1.2, 0.4, 3.0)" or "rest at ..."
};

// The throw for the current piece (tier rank `rank`; its radius and mass in `model`); none when no pull
// reaches anywhere that is not the danger strip.
std::optional<ThrowChoice> ChooseThrow(const ThrowModel& model, const BoardBounds& bounds, int rank,
                                       const std::vector<PieceView>& board);

// The board piece the bot would strike with the hammer to rescue the level: one in the danger strip, else
// the highest above `stuckHeight` - 1; when `rescueOnly` is false and no rescue is needed, the lowest-tier
// piece with no partner of its tier. None when nothing qualifies.
std::optional<PieceView> ChooseSmashTarget(const BoardBounds& bounds, const std::vector<PieceView>& board,
                                           float stuckHeight, bool rescueOnly);

}  // namespace fl
