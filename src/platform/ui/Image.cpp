#include "platform/ui/Image.h"

#include <algorithm>

namespace fl {

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite_);
    t.Field("type", &Image::type_);
    // An inline component's "type" names the component, so data written inline sets the image's as this.
    t.Field("imageType", &Image::type_);
    t.Field("fillMethod", &Image::fillMethod_);
    t.Field("fillClockwise", &Image::fillClockwise_);
    t.Field("fillAmount", &Image::fillAmount_);
    t.Field("sliceSize", &Image::sliceSize_);
    t.Field("fallbackSprite", &Image::fallbackSprite_);
    t.Field("fallbackColor", &Image::fallbackColor_);
}

// Data may hold any number; readers only ever see the clamped value.
float Image::fillAmount() const {
    return std::clamp(fillAmount_, 0.0f, 1.0f);
}
void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

const std::vector<std::pair<Image::Type, const char*>>& EnumNames<Image::Type>::Get() {
    static const std::vector<std::pair<Image::Type, const char*>> names = {
        {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"}, {Image::Type::Filled, "Filled"}};
    return names;
}

const std::vector<std::pair<Image::FillMethod, const char*>>& EnumNames<Image::FillMethod>::Get() {
    static const std::vector<std::pair<Image::FillMethod, const char*>> names = {
        {Image::FillMethod::Horizontal, "Horizontal"},
        {Image::FillMethod::Vertical, "Vertical"},
        {Image::FillMethod::Radial360, "Radial360"}};
    return names;
}

}  // namespace fl
