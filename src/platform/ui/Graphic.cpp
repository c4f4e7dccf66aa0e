/*
 * Answers a graphic's questions about its surroundings by looking them up on each call, so
 * reparenting or a changed group needs no notification, but every visibleAlpha call walks up the
 * parents.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace fl {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color_);
    t.Field("raycastTarget", &Graphic::raycastTarget_);
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}
Canvas* Graphic::canvas() const {
    return FindCanvas(transform());
}
float Graphic::visibleAlpha() const {
    return color_.a * ResolveCanvasGroups(gameObject()).alpha;
}

}  // namespace fl
