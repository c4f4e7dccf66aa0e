#pragma once
// TweenOf: a tween of one value of an object, the building block of shortcuts such as a UI element's anchored
// position, alpha or fill amount. The getter and setter receive the object; the tween is targeted at it (so
// KillTweensOf finds it), linked to its game object when it is a component, and never reads or writes it once
// it is gone.
//
//   Tween FadeTo(CanvasGroup& group, float alpha, float duration) {
//       return TweenOf(
//           group, [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); },
//           alpha, duration);
//   }
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace fl {

template <class T, class Getter, class Setter>
Tween TweenOf(T& object, Getter getter, Setter setter,
              const std::decay_t<std::invoke_result_t<Getter&, T&>>& endValue, float duration) {
    static_assert(std::is_base_of_v<Object, T>, "TweenOf animates a scene object or component");
    using V = std::decay_t<std::invoke_result_t<Getter&, T&>>;
    Ref<T> ref(&object);
    Tween tween = Tween::To([ref, getter]() mutable -> V { return ref ? getter(*ref) : V{}; },
                            [ref, setter](const V& v) mutable {
                                if (ref) setter(*ref, v);
                            },
                            endValue, duration);
    tween.SetTarget(object);
    if constexpr (std::is_base_of_v<Component, T>) tween.SetLink(object.gameObject());
    return tween;
}

}  // namespace fl
