#pragma once
// Slider: a value in [minValue, maxValue], moved by dragging along the slider from left to right. The value
// is always clamped to the range and, with wholeNumbers, rounded to the nearest whole number (halves away
// from zero); onValueChanged gets the new value whenever a change (from code or the pointer) leaves it
// different.
//
// Pressing on the slider moves the value to the pointer at once, and it follows the pointer while held. The
// pointer is measured across the rectangle the handle moves in (the handle's parent), or the slider's own
// rectangle without a handle. The fill and handle rectangles are kept in step with the value through their
// anchors: the fill spans from the left to the value, the handle sits at the value.
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fl {

class Slider : public Selectable {
  public:
    static void Describe(TypeBuilder<Slider>& t);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // A new range or rounding re-applies to the value (and notifies when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0 at minValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    const Ref<RectTransform>& fillRect() const { return fillRect_; }
    const Ref<RectTransform>& handleRect() const { return handleRect_; }
    void SetFillRect(RectTransform* rect);
    void SetHandleRect(RectTransform* rect);

    void Awake() override;
    void OnPointerDown(const glm::vec2& screen) override;
    void OnDrag(const glm::vec2& screen) override;

  private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const glm::vec2& screen);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    UiEvent<float> onValueChanged_;
};

}  // namespace fl
