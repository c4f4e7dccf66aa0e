#pragma once
// Image: a sprite drawn over its rectangle, whole (Simple) or in part (Filled). A filled image shows the
// fraction fillAmount of itself: Horizontal from the left edge, Vertical from the bottom edge, Radial360 as a
// pie from the top, clockwise or not. The pointer hits the whole rectangle whatever the fill.
#include <string>

#include "platform/ui/Graphic.h"

namespace fl {

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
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
    // Always within [0, 1].
    float fillAmount() const;
    void SetFillAmount(float amount);

  private:
    std::string sprite_;  // a sprite by name; empty draws the colour alone
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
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
