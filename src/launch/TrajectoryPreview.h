#pragma once
// TrajectoryPreview: where the throw being aimed will come down. The launcher hands it, every frame of a
// drag, the held piece's position, the velocity the release would give it and the piece's size; it follows
// that path the way the physics world will (gravity added and drag applied once per physics step, then the
// move), sweeps the piece's sphere along it and stops at the first collider the piece's layer collides with:
// the board, a wall, an obstacle or another piece. It draws the path as a dotted arc up to there and a ring
// on the surface it meets.
//
// A landing in the danger zone, or outside the play area (or no landing within the look-ahead), switches the
// arc and the ring to the warning look and shows the "!" mark standing over the ring, so the warning never
// rests on colour alone.
//
// The sweep goes chord by chord (a few physics steps each, where a parabola strays from its chord by well
// under a hundredth of a unit) and only the chord that meets something is walked step by step, which keeps
// the cost to a handful of sweeps a frame on a crowded board.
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

class TrajectoryPreview : public Component {
  public:
    static void Describe(TypeBuilder<TrajectoryPreview>& t);

    Ref<LineRenderer> arc;        // the dotted path
    Ref<LineRenderer> marker;     // the ring where the piece comes down
    Ref<GameObject> warningMark;  // the "!" over the ring; shown only with the warning look
    float lookAhead = 4.0f;       // seconds of flight followed at most
    int stepsPerChord = 5;        // physics steps swept at once
    int ringSegments = 24;
    float ringRadiusScale = 1.2f;  // the ring's radius, times the piece's
    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.95f};
    glm::vec4 warningColor{1.0f, 0.55f, 0.1f, 1.0f};
    // The play area: a landing outside this box warns.
    glm::vec3 playAreaMin{-5.0f, -1.0f, -11.5f};
    glm::vec3 playAreaMax{5.0f, 20.0f, 9.0f};

    // Follows a throw from `from` at `velocity` for a sphere of `radius` on `layer` under the body's `drag`,
    // and draws it.
    void Predict(const glm::vec3& from, const glm::vec3& velocity, float radius, int layer, float drag);

    bool hasLanding() const { return hasLanding_; }
    glm::vec3 landingPoint() const { return landingPoint_; }    // where the surfaces touch
    glm::vec3 landingCentre() const { return landingCentre_; }  // the piece's centre then
    bool isWarning() const { return warning_; }
    const std::vector<glm::vec3>& path() const { return path_; }

  private:
    // Whether `point` lies over the danger zone's footprint (at any height).
    bool InDangerZone(const glm::vec3& point);
    void Draw(const glm::vec3& normal, float radius);

    std::vector<glm::vec3> path_;  // centre positions, one per physics step, ending at the landing
    bool hasLanding_ = false;
    glm::vec3 landingPoint_{0.0f};
    glm::vec3 landingCentre_{0.0f};
    bool warning_ = false;
    Ref<GameBoundary> zone_;  // looked up on the first prediction
    bool zoneLooked_ = false;
};

}  // namespace fl
