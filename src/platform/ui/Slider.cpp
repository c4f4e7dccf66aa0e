/*
 * Keeps a number within its range and mirrors it in the anchors of the fill and handle. Changes
 * from code and from the pointer both end in Set(), which constrains the value, updates the
 * visuals and then notifies. Pointer positions first become a fraction of the track's width, then
 * a value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue_);
    t.Field("maxValue", &Slider::maxValue_);
    t.Field("wholeNumbers", &Slider::wholeNumbers_);
    t.Field("value", &Slider::value_);
    t.Field("fillRect", &Slider::fillRect_);
    t.Field("handleRect", &Slider::handleRect_);
}

float Slider::Constrain(float v) const {
    // Ordering the bounds lets a reversed range work, as std::clamp requires lo <= hi. NaN would
    // pass through the clamp, so it becomes the lower bound.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    float next = Constrain(v);
    // An unchanged value stops here, with no event and no visual update.
    if (next == value_) return;
    value_ = next;
    // Runs before the event, so listeners see the fill and handle already moved.
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Needed even when the value stays: at 5 in 0 to 10, a new minimum of -10 moves the fraction
    // from 0.5 to 0.75.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2 gives
    // -8 / -10 = 0.8.
    if (maxValue_ == minValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_.Reset(rect);
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_.Reset(rect);
    UpdateVisuals();
}

void Slider::Awake() {
    // Loaded data may hold a value outside the range; it is brought in without an event.
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        // Changes the x anchors and passes the y anchors back as they were, so the vertical layout
        // survives.
        fill->SetAnchors({0.0f, fill->anchorMin().y}, {t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.get()) {
        handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
    }
}

void Slider::FollowPointer(const glm::vec2& screen) {
    const RectTransform* area = dynamic_cast<const RectTransform*>(&transform());
    if (RectTransform* handle = handleRect_.get())
        if (RectTransform* parent = handle->parentRect()) area = parent;
    if (!area) return;
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*area, screen, local)) return;
    UiRect r = area->rect();
    if (r.width() <= 0) return;
    // In a 200 wide area starting at -100, local x 50 gives 150 / 200 = 0.75; a pointer past
    // either end holds that end.
    SetNormalizedValue(std::clamp((local.x - r.min.x) / r.width(), 0.0f, 1.0f));
}

void Slider::OnPointerDown(const glm::vec2& screen) {
    // The base call marks the control as pressed.
    Selectable::OnPointerDown(screen);
    FollowPointer(screen);
}

void Slider::OnDrag(const glm::vec2& screen) {
    FollowPointer(screen);
}

}  // namespace fl
