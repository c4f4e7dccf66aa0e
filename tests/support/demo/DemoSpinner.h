#pragma once
// Demo: turns its object at a steady rate, written as a routine so the demo shows routines at work.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class DemoSpinner : public Component {
  public:
    glm::vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};

    static void Describe(TypeBuilder<DemoSpinner>& t);
    void Start() override;

  private:
    Routine Spin();
};

}  // namespace fl
