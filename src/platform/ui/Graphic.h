#pragma once
// Graphic: anything a canvas draws over its rectangle. It has a colour (with alpha) and decides whether the
// pointer can hit it. A plain Graphic draws an untextured rectangle: a backdrop, or an invisible blocker with
// alpha 0.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class RectTransform;
class Canvas;

class Graphic : public Component {
  public:
    static void Describe(TypeBuilder<Graphic>& t);

    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The rectangle it covers; nullptr when its object has a plain Transform (it is then never drawn or hit).
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // The alpha to draw with: its own, times that of the canvas groups above it.
    float visibleAlpha() const;

  private:
    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
};

}  // namespace fl
