/*
 * Derives a UI object's local x and y from its anchors, pivot, offset and size, and keeps them in
 * step when either side changes. Sizes are worked out on demand by walking up the RectTransform
 * parents. `placedAt_` remembers the last position written here, and a differing local position
 * after Awake counts as an outside move. Setters that change the anchors, pivot or size therefore
 * adopt such a move first, then store the new value, then lay out the subtree.
 */
#include "platform/ui/RectTransform.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace fl {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_);
    t.Field("anchorMax", &RectTransform::anchorMax_);
    t.Field("pivot", &RectTransform::pivot_);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    t.Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

UiRect RectTransform::rect() const {
    glm::vec2 parentSize(0.0f);
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size;
    // With anchors 0 and 1 across an 800 wide parent and a sizeDelta of -20 the width is 780; with
    // equal anchors the parent's size drops out and sizeDelta is the size.
    glm::vec2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    return {-pivot_ * size, size};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    UiRect pr = p->rect();
    // Anchors 0.25 to 0.75 with pivot 0.5 give 0.5; in an 800 wide parent whose rect starts at
    // -400 the reference is -400 + 0.5 * 800 = 0.
    glm::vec2 anchorAtPivot = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min + anchorAtPivot * pr.size;
}

glm::vec2 RectTransform::anchoredPosition() const {
    glm::vec2 local(localPosition());
    // Reports a pending outside move without storing it, since this getter is const;
    // AdoptOutsideMove does the storing.
    if (awake_ && local != placedAt_) return local - AnchorReference();
    return anchoredPosition_;
}

void RectTransform::AdoptOutsideMove() {
    glm::vec2 local(localPosition());
    if (!awake_ || local == placedAt_) return;
    anchoredPosition_ = local - AnchorReference();
    placedAt_ = local;
}

void RectTransform::Place() {
    glm::vec2 xy = AnchorReference() + anchoredPosition_;
    const glm::vec3& now = localPosition();
    // Writes just on a real difference, and keeps z, which the layout does not own.
    if (now.x != xy.x || now.y != xy.y) SetLocalPosition(glm::vec3(xy, now.z));
    placedAt_ = xy;
}

void RectTransform::UpdateLayout(bool children) {
    AdoptOutsideMove();
    Place();
    if (!children) return;
    // Descends through direct RectTransform children; a plain Transform child ends the walk on its
    // branch.
    for (Transform* child : this->children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->UpdateLayout(true);
}

void RectTransform::Awake() {
    // Whatever set the local position while the object was built (a loader, Instantiate) yields to the data.
    Place();
    // Set after Place(), so from here on a position that differs from `placedAt_` is adopted.
    awake_ = true;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
    // No adoption here: the new value replaces any outside move. The rect itself stays the same,
    // so the children's local positions need no update.
    anchoredPosition_ = v;
    Place();
}

// Changes that move the anchor box or resize the rect move the children too.
void RectTransform::SetAnchorMin(const glm::vec2& v) {
    // Must come before the anchor changes: the outside move is measured from the old reference
    // point, and the new anchors would give a different offset.
    AdoptOutsideMove();
    anchorMin_ = v;
    UpdateLayout();
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
    AdoptOutsideMove();
    anchorMax_ = v;
    UpdateLayout();
}
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    AdoptOutsideMove();
    anchorMin_ = min;
    anchorMax_ = max;
    UpdateLayout();
}
void RectTransform::SetPivot(const glm::vec2& v) {
    AdoptOutsideMove();
    pivot_ = v;
    UpdateLayout();
}
void RectTransform::SetSizeDelta(const glm::vec2& v) {
    AdoptOutsideMove();
    sizeDelta_ = v;
    UpdateLayout();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    UiRect r = rect();
    glm::vec2 lo = r.min, hi = r.max();
    return {TransformPoint(glm::vec3(lo.x, lo.y, 0.0f)), TransformPoint(glm::vec3(lo.x, hi.y, 0.0f)),
            TransformPoint(glm::vec3(hi.x, hi.y, 0.0f)), TransformPoint(glm::vec3(hi.x, lo.y, 0.0f))};
}

glm::vec3 RectTransform::worldCenter() const {
    return TransformPoint(glm::vec3(rect().center(), 0.0f));
}

GameObject* CreateUiObject(Engine& engine, std::string name, Transform* parent) {
    Scene& scene =
        parent && parent->gameObject().scene() ? *parent->gameObject().scene() : engine.activeScene();
    return scene.CreateObject(std::move(name), std::make_unique<RectTransform>(), parent);
}

}  // namespace fl
