#pragma once
// Image: a sprite drawn over its rectangle, whole (Simple), as nine slices (Sliced) or in part (Filled).
// A sliced image keeps the sprite's border (its corners) at sliceSize units whatever the rectangle's size,
// and stretches only the edges and middle between them, so a rounded panel keeps its radius; the border
// shrinks to fit a rectangle smaller than twice its size. A filled image shows the fraction fillAmount of
// itself: Horizontal from the left edge, Vertical from the bottom edge, Radial360 as a pie from the top,
// clockwise or not; a filled image with a sliceSize and a sliced sprite (Horizontal or Vertical) draws the
// part it shows as nine slices of its own, so a bar keeps its rounded ends as it fills. The pointer hits the
// whole rectangle whatever the fill.
//
// A sprite that cannot be found is drawn as fallbackSprite in fallbackColor when one is named (a picture a
// tool makes, which may not have been made yet), else as the plain colour.
#include <string>

#include <glm/vec4.hpp>

#include "platform/ui/Graphic.h"

namespace fl {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    static void Describe(TypeBuilder<Image>& t);

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { fillClockwise_ = on; }
    // Units the sprite's border is drawn at; 0 draws it at one unit per texel.
    float sliceSize() const { return sliceSize_; }
    void SetSliceSize(float units) { sliceSize_ = units; }
    const std::string& fallbackSprite() const { return fallbackSprite_; }
    const glm::vec4& fallbackColor() const { return fallbackColor_; }
    void SetFallback(std::string sprite, const glm::vec4& color) {
        fallbackSprite_ = std::move(sprite);
        fallbackColor_ = color;
    }
    // Always within [0, 1].
    float fillAmount() const;
    void SetFillAmount(float amount);

  private:
    std::string sprite_;  // a sprite by name; empty draws the colour alone
    std::string fallbackSprite_;
    glm::vec4 fallbackColor_{1.0f};
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    float sliceSize_ = 0.0f;
};

template <>
struct EnumNames<Image::Type> {
    static const std::vector<std::pair<Image::Type, const char*>>& Get();
};
template <>
struct EnumNames<Image::FillMethod> {
    static const std::vector<std::pair<Image::FillMethod, const char*>>& Get();
};

}  // namespace fl
