#pragma once
// Demo: logs a line each time the button on its object is clicked.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class DemoButton : public Component {
  public:
    int clicks = 0;

    static void Describe(TypeBuilder<DemoButton>& t);
    void Start() override;
};

}  // namespace fl
