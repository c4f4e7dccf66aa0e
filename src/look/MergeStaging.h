#pragma once
// MergeStaging: a merge seen as the two pieces pulling together before the new tier grows. It only draws:
// the pieces themselves keep every pose, collider, tween and wait the merge rule gives them. At a merge
// (PiecesMerged) each of the pair is drawn by a copy of its look that slides to the merge point over
// pullDuration, shrinking as it goes, and the new piece by a copy that follows it, held small until the pair
// has met and then growing to the piece's own size over growDuration; the real looks are off meanwhile, and
// the new piece's comes back when its copy ends. All on game time, as the merge's own timings are, so a
// pause stands the staging still; the whole of it (0.2 s) fits within the new piece's grow-in. The copies
// belong to the scene and go with it.
#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class GameObject;
class Renderer;
struct PiecesMerged;

class MergeStaging : public Component {
  public:
    static void Describe(TypeBuilder<MergeStaging>& t);

    float pullDuration = 0.1f;  // seconds of game time: the pair meeting
    float pullShrink = 0.4f;    // the share of its size each of the pair loses as it meets the other
    float growDuration = 0.1f;  // seconds of game time: the new piece growing, once the pair has met

    void Awake() override;
    void LateUpdate() override;
    void OnPiecesMerged(const PiecesMerged& merge);

    // Merges being staged.
    int staging() const { return static_cast<int>(staged_.size()); }

  private:
    // A piece drawn by a copy of its look: the copy, and the piece's renderers it switched off.
    struct Stand {
        Ref<GameObject> piece;
        Ref<GameObject> look;
        std::vector<Ref<Renderer>> hidden;
        glm::vec3 from{0.0f};
        glm::vec3 scale{1.0f};  // the piece's when the merge began
    };
    struct Staged {
        std::array<Stand, 2> pair;
        Stand made;
        glm::vec3 point{0.0f};
        float age = 0.0f;
    };

    Stand StandIn(GameObject& piece);
    void Pose(Staged& s);
    void End(Stand& stand, bool showPiece);

    std::vector<Staged> staged_;
};

}  // namespace fl
