#pragma once
// Tween shortcuts for the UI, in the style of the transform shortcuts (platform/tween/TransformTweens.h,
// which also serve for a RectTransform's scale and rotation). Each tween is targeted at the UI component it
// moves and linked to its game object: it dies with them and never writes to a destroyed one. Start values
// are read when the tween starts.
#include <glm/vec2.hpp>

#include "platform/tween/Tween.h"

namespace fl {

class RectTransform;
class Graphic;
class CanvasGroup;
class Image;

// Anchored position (the layout position, RectTransform.h).
Tween AnchorMoveTo(RectTransform& rect, const glm::vec2& anchoredPosition, float duration);
// One axis only; the other stays free for another tween.
Tween AnchorMoveXTo(RectTransform& rect, float x, float duration);
Tween AnchorMoveYTo(RectTransform& rect, float y, float duration);
// The colour's alpha; a Label is a Graphic, so labels fade with it too.
Tween FadeTo(Graphic& graphic, float alpha, float duration);
Tween FadeTo(CanvasGroup& group, float alpha, float duration);
Tween FillAmountTo(Image& image, float fillAmount, float duration);

}  // namespace fl
