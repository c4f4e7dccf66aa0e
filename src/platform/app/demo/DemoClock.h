#pragma once
// Demo: counts whole seconds of game time, shows the count on a label and logs each one.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class DemoClock : public Component {
  public:
    int seconds = 0;

    static void Describe(TypeBuilder<DemoClock>& t);
    void Start() override;
    void Update() override;

  private:
    void Show();
};

}  // namespace fl
