#pragma once
// Demo: counts whole seconds of game time, shows the count on a label (if set) and logs each one.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;

class DemoClock : public Component {
  public:
    Ref<Label> label;
    int seconds = 0;

    static void Describe(TypeBuilder<DemoClock>& t);
    void Start() override;
    void Update() override;

  private:
    void Show();
};

}  // namespace fl
