#include "platform/ui/Canvas.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace fl {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder_);
    t.Field("referenceResolution", &Canvas::referenceResolution_);
    t.Field("worldCamera", &Canvas::worldCamera_);
    t.State("scaleFactor", &Canvas::scaleFactor_);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent because FindCanvas would otherwise return this canvas.
    const Transform* p = transform().parent();
    return !p || !FindCanvas(*p);
}

Canvas& Canvas::rootCanvas() {
    Canvas* top = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return *top;
}

void Canvas::SetReferenceResolution(const glm::vec2& r) {
    referenceResolution_ = r;
    UpdateLayout();
}

void Canvas::Awake() {
    if (!rectTransform())
        Log::Error("Canvas '" + gameObject().name() + "' has no RectTransform (give its object a \"rect\")");
}

// The UI system and the renderer find the canvases through the live list instead of searching the scene.
void Canvas::OnEnable() {
    LiveList<Canvas>::Add(this);
    UpdateLayout();
}
void Canvas::OnDisable() {
    LiveList<Canvas>::Remove(this);
}
Canvas::~Canvas() {
    // Repeated here so the list keeps no dangling pointer if OnDisable did not run.
    LiveList<Canvas>::Remove(this);
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (!isRootCanvas()) {
        rt->UpdateLayout();
        return;
    }
    // The safe part of the screen, inside its insets (at least a pixel of it, however large they are).
    const ScreenInsets& insets = engine().screenInsets();
    glm::vec2 full(static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight()));
    glm::vec2 origin = glm::clamp(glm::vec2(insets.left, insets.bottom), glm::vec2(0.0f),
                                  glm::max(full - 1.0f, glm::vec2(0.0f)));
    glm::vec2 safe = full.x > 0 && full.y > 0
                         ? glm::max(full - origin - glm::vec2(insets.right, insets.top), glm::vec2(1.0f))
                         : full;
    glm::vec2 ref = referenceResolution_;
    scaleFactor_ = 1.0f;
    if (safe.x > 0 && safe.y > 0 && ref.x > 0 && ref.y > 0)
        scaleFactor_ = std::min(safe.x / ref.x, safe.y / ref.y);
    // The rect's values are driven here; anything the data said about them is replaced.
    rt->anchorMin_ = rt->anchorMax_ = glm::vec2(0.0f);
    rt->sizeDelta_ = safe / scaleFactor_;
    rt->anchoredPosition_ = origin + rt->pivot_ * safe;
    rt->placedAt_ = glm::vec2(rt->localPosition());  // a canvas moved from outside is put back, not followed
    glm::vec3 scale(scaleFactor_);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    rt->UpdateLayout();
}

Canvas* FindCanvas(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (Canvas* c = p->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* FindRootCanvas(const Transform& t) {
    Canvas* c = FindCanvas(t);
    return c ? &c->rootCanvas() : nullptr;
}

}  // namespace fl
