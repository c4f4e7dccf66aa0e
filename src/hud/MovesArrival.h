#pragma once
// MovesArrival: moves given back during play (a Continue's bonus, Free Drop's) are shown arriving, as extra
// time is at the clock: "+5 moves" flies into the moves label. The moves given back in one frame arrive as
// one.
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Sequence.h"

namespace fl {

class Label;
struct MoveRestored;

class MovesArrival : public Component {
  public:
    static void Describe(TypeBuilder<MovesArrival>& t);

    Ref<Label> extraText;  // "+N moves", flown from `extraFrom` to the middle of its parent, the moves label
    glm::vec2 extraFrom{0.0f, -360.0f};
    float extraDuration = 0.9f;  // seconds of real time: a Continue leaves the game paused

    void Awake() override;
    void OnDestroy() override;
    void OnMoveRestored(const MoveRestored&);

  private:
    int arriving_ = 0;            // moves in the flight under way
    int64_t arrivingFrame_ = -1;  // the frame it started in
    Sequence flight_;
};

}  // namespace fl
