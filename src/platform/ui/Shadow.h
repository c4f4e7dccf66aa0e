#pragma once
// Shadow: a copy of the object's graphic drawn just before it, moved by `offset` units and in `color`, so
// panels lift off the board and text stays readable over a busy scene. With softness above 0 an image's
// shadow is a blurred rounded box that far larger than its rectangle instead of a sharp copy; a label's
// shadow is always its glyphs. It takes the graphic's alpha (and its canvas groups') times its own.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Shadow : public Component {
  public:
    static void Describe(TypeBuilder<Shadow>& t);

    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec2 offset{0.0f, -6.0f};  // units of the graphic's rectangle; y up
    float softness = 0.0f;          // units
};

}  // namespace fl
