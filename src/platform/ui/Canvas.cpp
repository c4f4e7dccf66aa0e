#include "platform/ui/Canvas.h"

#include <algorithm>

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
    LiveList<Canvas>::Remove(this);
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (!isRootCanvas()) {
        rt->UpdateLayout();
        return;
    }
    // The safe part of the screen: inside the insets, kept at least a pixel on each side.
    const ScreenInsets& insets = engine().screenInsets();
    glm::vec2 full(static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight()));
    glm::vec2 origin(std::min(insets.left, std::max(full.x - 1.0f, 0.0f)),
                     std::min(insets.bottom, std::max(full.y - 1.0f, 0.0f)));
    glm::vec2 screen = glm::max(full - origin - glm::vec2(insets.right, insets.top), glm::vec2(1.0f));
    if (full.x <= 0 || full.y <= 0) screen = full;
    glm::vec2 ref = referenceResolution_;
    scaleFactor_ = 1.0f;
    if (screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)
        scaleFactor_ = std::min(screen.x / ref.x, screen.y / ref.y);
    // The rect's values are driven here; anything the data said about them is replaced.
    rt->anchorMin_ = rt->anchorMax_ = glm::vec2(0.0f);
    rt->sizeDelta_ = screen / scaleFactor_;
    rt->anchoredPosition_ = origin + rt->pivot_ * screen;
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
