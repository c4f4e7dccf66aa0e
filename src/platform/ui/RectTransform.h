#pragma once
// RectTransform: the transform of a UI object. Its rectangle is laid out inside its parent's rectangle:
//
//   anchor box    = the part of the parent's rect between anchorMin and anchorMax (fractions of its size)
//   size          = anchor box size + sizeDelta
//   local position= the point at `pivot` within the anchor box, moved by anchoredPosition
//   rect()        = the rectangle around that point, with the pivot at the local origin
//
// Without a RectTransform parent the parent's rect is an empty point at the origin, so anchoredPosition is
// the local position and sizeDelta the size. A top-level Canvas drives its own RectTransform (Canvas.h).
//
// The layout values are the truth: the x and y of the local position are derived from them whenever they
// change, and again each UI frame (which picks up screen resizes and values filled in by loaders). Code may
// still move a UI object through its plain Transform (a world-space tween, SetParent keeping the world pose):
// once the object is awake, a local position found changed since the last layout is taken over into
// anchoredPosition instead of being undone. Before Awake the layout values win, so a clone or a loaded object
// always starts where its data says.
#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiRect.h"

namespace fl {

class RectTransform : public Transform {
  public:
    static void Describe(TypeBuilder<RectTransform>& t);

    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(const glm::vec2& v);
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& v);
    void SetSizeDelta(const glm::vec2& v);
    void SetAnchoredPosition(const glm::vec2& v);

    // The rectangle in local space (the pivot at the origin).
    UiRect rect() const;
    // The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The world position of the rectangle's centre (differs from position() unless the pivot is centred).
    glm::vec3 worldCenter() const;
    RectTransform* parentRect() const;

    // Derives the local position from the layout values, for this object and, with `children`, its subtree.
    void UpdateLayout(bool children = true);

    void Awake() override;

  private:
    friend class Canvas;
    // The anchor box's reference point (at the pivot) in the parent's local space.
    glm::vec2 AnchorReference() const;
    // Takes over a local position changed from outside since the last layout (see the file comment).
    void AdoptOutsideMove();
    void Place();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 placedAt_{0.0f};  // local x, y written by the last layout
    bool awake_ = false;
};

// A new active UI object (with a RectTransform) under `parent`, or at the root of the active scene.
GameObject* CreateUiObject(Engine& engine, std::string name, Transform* parent = nullptr);

}  // namespace fl
