/*
 * Builds tweens that each drive one property of a UI component. Every shortcut passes a getter, a
 * setter and an end value to one helper, which binds them to the component and ties the tween to
 * its life.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

// The closures hold a bare pointer to the component, so the target and link set here are what keep
// the tween from outliving it. V is deduced from `end` and must suit both the getter's result and
// the setter's parameter.
template <class C, class Getter, class Setter, class V>
Tween Bound(C& component, Getter get, Setter set, const V& end, float duration) {
    C* c = &component;
    return Tween::To([c, get] { return get(*c); }, [c, set](const V& v) { set(*c, v); }, end, duration)
        .SetTarget(component)
        .SetLink(component.gameObject());
}

}  // namespace

Tween AnchorMoveTo(RectTransform& rect, const glm::vec2& anchoredPosition, float duration) {
    return Bound(
        rect, [](RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetAnchoredPosition(v); }, anchoredPosition, duration);
}

Tween AnchorMoveXTo(RectTransform& rect, float x, float duration) {
    return Bound(
        rect, [](RectTransform& r) { return r.anchoredPosition().x; },
        [](RectTransform& r, float v) {
            // Reads y afresh at every write, so a tween on y running at the same time is not
            // overwritten with an old value.
            r.SetAnchoredPosition({v, r.anchoredPosition().y});
        },
        x, duration);
}

Tween AnchorMoveYTo(RectTransform& rect, float y, float duration) {
    return Bound(
        rect, [](RectTransform& r) { return r.anchoredPosition().y; },
        [](RectTransform& r, float v) {
            r.SetAnchoredPosition({r.anchoredPosition().x, v});
        },
        y, duration);
}

Tween FadeTo(Graphic& graphic, float alpha, float duration) {
    return Bound(
        graphic, [](Graphic& g) { return g.alpha(); }, [](Graphic& g, float v) { g.SetAlpha(v); }, alpha,
        duration);
}

Tween FadeTo(CanvasGroup& group, float alpha, float duration) {
    return Bound(
        group, [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float v) { g.SetAlpha(v); },
        alpha, duration);
}

Tween FillAmountTo(Image& image, float fillAmount, float duration) {
    return Bound(
        image, [](Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); },
        fillAmount, duration);
}

}  // namespace fl
