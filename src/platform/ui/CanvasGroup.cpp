/*
 * Folds the canvas groups from an object up to the root into one state, starting from fully
 * visible and interactive. Nothing is cached, so a changed group counts at the next call.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace fl {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha_);
    t.Field("interactable", &CanvasGroup::interactable_);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

CanvasGroupState ResolveCanvasGroups(const GameObject& object) {
    CanvasGroupState state;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool cutOff = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            state.alpha *= g->alpha();
            state.interactable = state.interactable && g->interactable();
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
            cutOff = cutOff || g->ignoreParentGroups();
        }
        // Checked after the inner loop, so every enabled group on the cutting object still counts.
        // Alphas 0.5 here and 0.5 above give 0.25, or 0.5 when this object cuts off.
        if (cutOff) break;
    }
    return state;
}

}  // namespace fl
