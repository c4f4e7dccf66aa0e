#pragma once
// TrajectoryPreview: where the throw being aimed will go and come to rest. The launcher hands it, every frame
// of a drag, the held piece's position, the velocity the release would give it, and the piece's size, drag
// and surface; it follows that path the way the physics world will (gravity added and drag applied once per
// physics step, then the move), sweeping the piece's sphere along it:
//   - off a fixed collider (a side wall, a bumper, an obstacle) the piece bounces as the world's contact
//   does:
//     the push along the surface's normal comes back times the pair's bounciness, and the pair's friction
//     takes up to friction times that push off the speed along the surface (both pair values are the
//     averages of the two colliders', as the world combines them); a fast piece whose step begins all but
//     touching the surface meets it twice in that step (its contact and the sweep's predicted one), and
//     both pushes count towards the friction;
//   - on a surface it can stand on it slides, friction slowing it, until it stops, meets a wall, runs off an
//     edge (and flies again) or reaches a slope it then follows;
//   - meeting another piece ends the prediction there: how a struck piece answers is beyond what the preview
//     follows honestly, and so are more than `maxBounces` bounces and more than `lookAhead` seconds.
// The first touch-down on something the piece can stand on (or on a piece) is the landing; where the
// prediction ends is the rest. It draws the path as a dotted line to the rest and a ring on the surface
// there, kept wholly on the screen and clear of the HUD bars named in `keepClearOf` (the ring slides along
// its surface as little as it takes; it marks the rest, never hides under a button). The path's first
// stretch, while it still runs straight along the launch direction (within `straightTolerance`), is left to
// the launcher's straight aim line: the dots start where the path bends away from it, so the two read as one
// line.
//
// A rest in the danger zone, or outside the play area (or no landing within the look-ahead), switches the
// arc and the ring to the warning look and shows the "!" mark standing over the ring, so the warning never
// rests on colour alone.
//
// The sweep goes chord by chord (a few physics steps each, where a parabola strays from its chord by well
// under a hundredth of a unit) and only the chord that meets something is walked step by step, which keeps
// the cost to a handful of sweeps a frame on a crowded board.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class GameBoundary;
class GameObject;
class LineRenderer;
class RectTransform;

// The piece about to be thrown, as the preview follows it.
struct ThrownPiece {
    glm::vec3 from{0.0f};      // its centre
    glm::vec3 velocity{0.0f};  // the release's
    float radius = 0.01f;
    int layer = 0;
    float drag = 0.0f;
    float friction = 0.6f;  // of its collider
    float bounciness = 0.0f;
    bool continuous = false;  // its body sweeps fast steps (continuous collision detection)
};

class TrajectoryPreview : public Component {
  public:
    static void Describe(TypeBuilder<TrajectoryPreview>& t);

    Ref<LineRenderer> arc;        // the dotted path
    Ref<LineRenderer> marker;     // the ring where the piece comes to rest
    Ref<GameObject> warningMark;  // the "!" over the ring; shown only with the warning look
    float lookAhead = 4.0f;       // seconds of flight followed at most
    int stepsPerChord = 5;        // physics steps swept at once
    int maxBounces = 4;           // bounces off fixed colliders followed at most
    int ringSegments = 24;
    float ringRadiusScale = 1.2f;          // the ring's radius, times the piece's
    float screenMargin = 6.0f;             // pixels the ring keeps from the screen's edges and the bars
    std::vector<std::string> keepClearOf;  // paths of UI rectangles that span the screen's width (HUD bars)
    float straightTolerance =
        0.1f;  // world units the path may stray from its launch direction and be straight
    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.95f};
    glm::vec4 warningColor{1.0f, 0.55f, 0.1f, 1.0f};
    // The play area: a rest outside this box warns.
    glm::vec3 playAreaMin{-5.0f, -1.0f, -11.5f};
    glm::vec3 playAreaMax{5.0f, 20.0f, 9.0f};

    // Follows the throw of `piece` and draws it.
    void Predict(const ThrownPiece& piece);

    bool hasLanding() const { return hasLanding_; }
    glm::vec3 landingPoint() const { return landingPoint_; }    // where the surfaces first touch
    glm::vec3 landingCentre() const { return landingCentre_; }  // the piece's centre then
    glm::vec3 restCentre() const { return restCentre_; }        // the piece's centre where it ends
    glm::vec3 restPoint() const { return restPoint_; }          // the surface under it there
    int bounces() const { return bounces_; }
    // How far along the launch direction the path runs straight before it bends away; the dots start there.
    float straightLength() const { return straightLength_; }
    bool isWarning() const { return warning_; }
    const std::vector<glm::vec3>& path() const { return path_; }

  private:
    // Whether `point` lies over the danger zone's footprint (at any height).
    bool InDangerZone(const glm::vec3& point);
    void Draw(float radius);
    // The ring's centre moved along its surface, as little as it takes, so that a ring of `radius` around it
    // lies inside the screen.
    glm::vec3 OnScreen(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& w, float radius);

    std::vector<glm::vec3> path_;  // centre positions, one per physics step, ending at the rest
    bool hasLanding_ = false;
    glm::vec3 landingPoint_{0.0f};
    glm::vec3 landingCentre_{0.0f};
    glm::vec3 restCentre_{0.0f};
    glm::vec3 restPoint_{0.0f};
    glm::vec3 restNormal_{0.0f, 1.0f, 0.0f};
    int bounces_ = 0;
    float straightLength_ = 0.0f;
    glm::vec3 launchDirection_{0.0f};
    bool warning_ = false;
    Ref<GameBoundary> zone_;  // looked up on the first prediction
    bool zoneLooked_ = false;
    std::vector<Ref<RectTransform>> bars_;  // keepClearOf, looked up on the first drawing
    bool barsLooked_ = false;
};

}  // namespace fl
