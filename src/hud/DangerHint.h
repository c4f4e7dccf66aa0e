#pragma once
// DangerHint: the first game-over countdown ever (stored "GUIDE_DANGER_DONE") shows one line under the
// countdown that says what the red line means, for as long as that countdown runs; later countdowns do not.
#include "game/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class DangerHint : public Component {
  public:
    static void Describe(TypeBuilder<DangerHint>& t);

    static constexpr const char* DoneKey = StoredKeys::DangerHintDone;

    Ref<GameObject> line;  // the explanation, hidden until the first countdown

    void Start() override;
    void Update() override;

  private:
    bool showing_ = false;
    bool done_ = false;
};

}  // namespace fl
