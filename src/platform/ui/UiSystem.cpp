#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/LiveList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Selectable.h"

namespace fl {
namespace {

// Depth first in draw order; the last hit found is the topmost.
void FindTopHit(const Transform& t, const glm::vec2& screen, Graphic*& hit) {
    const GameObject& go = t.gameObject();
    // An inactive object hides its whole subtree, whereas a graphic skipped below does not: its
    // children are still tested, even where they stick out of its rectangle.
    if (!go.activeInHierarchy()) return;
    for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled() || !g->raycastTarget()) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt || !RectangleContainsScreenPoint(*rt, screen)) continue;
        if (!ResolveCanvasGroups(go).blocksRaycasts) continue;
        hit = g;
    }
    for (const Transform* child : t.children())
        FindTopHit(*child, screen, hit);
}

}  // namespace

void UiSystem::TopCanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    // A canvas destroyed this frame is still on the list until the frame's end, but no longer drawn or hit.
    for (Canvas* c : LiveList<Canvas>::Items())
        if (&c->engine() == &engine && !c->destroyQueued() && !c->gameObject().destroyQueued() &&
            c->isRootCanvas())
            out.push_back(c);
    // The sort must be stable, as canvases with equal orders keep their order from the live list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
}

UiSystem::UiSystem(Engine& engine, PointerChain* chain) : engine_(engine), chain_(chain) {
    if (chain_) chain_->Attach(PointerLink::Ui, this);
}

UiSystem::~UiSystem() {
    if (chain_) chain_->Attach(PointerLink::Ui, nullptr);
}

bool UiSystem::TakesPress(const InputState& state) {
    // The chain asks before the services' input step.
    LayOutIfStale();
    return Raycast(state.pointerPosition) != nullptr;
}

bool UiSystem::TookPress(const InputState& in) const {
    if (chain_) return in.pointerLink == PointerLink::Ui;
    return Raycast(in.pointerPosition) != nullptr;
}

void UiSystem::UpdateLayout() {
    ++layoutCount_;
    laidOutFor_ = {engine_.screenWidth(), engine_.screenHeight()};
    TopCanvasesInDrawOrder(engine_, layoutCanvases_);
    for (Canvas* c : layoutCanvases_)
        c->UpdateLayout();
}

// Between a late frame and the next input only the end of the frame runs: what it enables lays itself out
// (Canvas::OnEnable), and a rect's own setters place it at once; only a new screen size is left to catch.
void UiSystem::LayOutIfStale() {
    if (laidOutFor_ != glm::ivec2(engine_.screenWidth(), engine_.screenHeight())) UpdateLayout();
}

Graphic* UiSystem::Raycast(const glm::vec2& screen) const {
    // Has its own list, so a raycast made during UpdateLayout does not disturb the one being
    // walked there.
    TopCanvasesInDrawOrder(engine_, raycastCanvases_);
    Graphic* hit = nullptr;
    for (Canvas* c : raycastCanvases_)
        FindTopHit(c->transform(), screen, hit);
    return hit;
}

bool UiSystem::IsPointerOverUi() const {
    return Raycast(engine_.input().pointerPosition) != nullptr;
}

Selectable* UiSystem::ControlAt(const glm::vec2& screen) const {
    Graphic* hit = Raycast(screen);
    if (!hit) return nullptr;
    // Disabled controls are passed over in favour of one further up, but a control that is merely
    // not interactable is returned and so keeps the press from its parents.
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void UiSystem::OnLateFrame() {
    UpdateLayout();
    const InputState& in = engine_.input();
    glm::vec2 at = in.pointerPosition;
    if (in.pointerDown) {
        if (Selectable* old = pressed_.get()) old->OnPointerUp(at);  // a press whose release was never seen
        pressed_.Reset();
        Selectable* target = TookPress(in) ? ControlAt(at) : nullptr;
        if (target && target->IsInteractable()) {
            pressed_.Reset(target);
            target->OnPointerDown(at);
        }
    } else if (in.pointerHeld) {
        if (Selectable* s = pressed_.get()) s->OnDrag(at);
    }
    if (in.pointerUp) {
        if (Selectable* s = pressed_.get()) {
            pressed_.Reset();
            s->OnPointerUp(at);
            // The release handler may have switched things off; ask again.
            if (ControlAt(at) == s && s->IsInteractable()) s->OnPointerClick();
        }
    }
}

}  // namespace fl
