#pragma once
// DangerHatch: a band of stripes over the danger strip that marches while the game-over countdown runs, so
// the warning shows in its pattern and motion and not in its red alone. The stripes are dashed lines
// (designer data: their points zigzag across the strip), shown only while the countdown runs, whose dashes
// move at `speed` world units a second of real time.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class LineRenderer;

class DangerHatch : public Component {
  public:
    static void Describe(TypeBuilder<DangerHatch>& t);

    std::vector<Ref<LineRenderer>> stripes;
    float speed = 1.2f;

    void Start() override;
    void Update() override;

  private:
    bool shown_ = false;
};

}  // namespace fl
