/*
 * Registers the control's fields and answers whether it can be used now, looking up its canvas
 * groups afresh once the cheaper local checks pass.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace fl {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable_);
    t.Field("targetGraphic", &Selectable::targetGraphic_);
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && ResolveCanvasGroups(gameObject()).interactable;
}

}  // namespace fl
