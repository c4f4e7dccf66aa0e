#include "merge/ObjectiveBuildingAnimator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenOf.h"

namespace fl {

Ref<ObjectiveBuildingAnimator> ObjectiveBuildingAnimator::ActiveInstance;

namespace {
constexpr float kFadeDuration = 0.5f;
}

void ObjectiveBuildingAnimator::Describe(TypeBuilder<ObjectiveBuildingAnimator>& t) {
    t.Field("scaleDuration", &ObjectiveBuildingAnimator::scaleDuration);
    t.Field("scaleFactor", &ObjectiveBuildingAnimator::scaleFactor);
    t.Field("visibilityDuration", &ObjectiveBuildingAnimator::visibilityDuration);
    t.State("originalScale", &ObjectiveBuildingAnimator::originalScale);
    t.State("isAwaitingDestruction", &ObjectiveBuildingAnimator::isAwaitingDestruction);
    t.View("animationSequence",
           [](const ObjectiveBuildingAnimator& a) { return a.animationSequence.IsActive(); });
}

void ObjectiveBuildingAnimator::Awake() {
    // Before anything else touches the scale: for a piece made by a merge, the template's scale.
    originalScale = transform().localScale();
    if (ActiveInstance && ActiveInstance.get() != this) ActiveInstance->StartDelayedDestruction();
    ActiveInstance = this;
}

void ObjectiveBuildingAnimator::Start() {
    StartLoopingAnimation();
}

void ObjectiveBuildingAnimator::OnDestroy() {
    animationSequence.Kill();
}

void ObjectiveBuildingAnimator::StartLoopingAnimation() {
    animationSequence.Kill();
    Transform& t = transform();
    // One pulse at a time, each built anew when the last one ends: a tween reads its start value when it
    // starts, and a restarted loop would go back to the scale the first pulse began at. For a win piece that
    // is a scale of its show's pop-in, so every pulse would collapse the piece and grow it again.
    Ref<ObjectiveBuildingAnimator> self(this);
    animationSequence = Sequence::Create();
    animationSequence.Append(ScaleTo(t, originalScale * scaleFactor, scaleDuration).SetEase(Ease::InOutSine))
        .Append(ScaleTo(t, originalScale, scaleDuration).SetEase(Ease::InOutSine))
        .SetLink(gameObject())
        .OnComplete([self] {
            if (self && !self->isAwaitingDestruction) self->StartLoopingAnimation();
        });
}

void ObjectiveBuildingAnimator::StartImmediateDestruction() {
    if (isAwaitingDestruction) return;
    Log::Info("Objective Building: Starting immediate destruction of component piece.");
    isAwaitingDestruction = true;
    animationSequence.Kill();
    StartRoutine(DestructionRoutine(0.0f));
}

void ObjectiveBuildingAnimator::StartDelayedDestruction() {
    if (isAwaitingDestruction) return;
    Log::Info("Objective Building: Starting cleanup delay for previous objective.");
    isAwaitingDestruction = true;
    animationSequence.Kill();
    StartRoutine(DestructionRoutine(visibilityDuration));
}

Routine ObjectiveBuildingAnimator::DestructionRoutine(float delay) {
    if (delay > 0.0f) co_await WaitForSeconds(delay);
    // Each renderer's own material copy, so pieces sharing the template's material keep their look.
    for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        renderer->material().SetRenderQueue(kRenderQueueTransparent);
        TweenOf(
            *renderer, [](MeshRenderer& r) { return r.material().alpha(); },
            [](MeshRenderer& r, float a) { r.material().SetAlpha(a); }, 0.0f, kFadeDuration);
    }
    co_await WaitForSeconds(kFadeDuration);
    Destroy(&gameObject());
    if (ActiveInstance == this) ActiveInstance = nullptr;
}

}  // namespace fl
