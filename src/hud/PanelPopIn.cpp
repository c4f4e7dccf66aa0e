/*
 * Restarts a scale tween and an alpha tween whenever the object is enabled, and puts both values
 * at rest when it is disabled. Awake must have set the canvas group for the fade to run; the scale
 * part works without it. The resting scale is fixed at 1, so a panel laid out at another scale
 * would lose it.
 */
#include "hud/PanelPopIn.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace fl {

void PanelPopIn::Describe(TypeBuilder<PanelPopIn>& t) {
    t.Field("duration", &PanelPopIn::duration);
    t.Field("fromScale", &PanelPopIn::fromScale);
    t.Field("ease", &PanelPopIn::ease);
}

void PanelPopIn::Awake() {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    group_.Reset(group ? group : gameObject().AddComponent<CanvasGroup>());
}

void PanelPopIn::OnEnable() {
    Transform& t = transform();
    KillTweensOf(t);
    t.SetLocalScale(glm::vec3(fromScale));
    ScaleTo(t, 1.0f, duration).SetEase(ease).SetUpdate(true);
    if (group_) {
        KillTweensOf(*group_);
        group_->SetAlpha(0.0f);
        // The fade takes 0.6 of the duration, 0.168 s by default, so the panel is opaque before it
        // stops growing.
        FadeTo(*group_, 1.0f, duration * 0.6f).SetUpdate(true);
    }
}

// Hidden mid-way, it must not come back half grown.
void PanelPopIn::OnDisable() {
    KillTweensOf(transform());
    transform().SetLocalScale(glm::vec3(1.0f));
    if (group_) {
        KillTweensOf(*group_);
        group_->SetAlpha(1.0f);
    }
}

}  // namespace fl
