#pragma once
// Canvas: the root of a UI tree, drawn as a screen-space overlay. Layouts are made for a reference resolution
// (1080 x 1920) and scaled to the window with the "expand" rule:
//
//   scaleFactor = min(screenWidth / referenceWidth, screenHeight / referenceHeight)
//
// so the whole reference area always fits on screen and the canvas grows past it along the longer side
// (a taller phone gets a taller canvas, never a cropped one). The canvas drives its own RectTransform: its
// rect is the screen divided by the scale factor, and it is placed and scaled so that world space under it is
// screen pixels (origin at the bottom-left, as pointer positions are). A top canvas should therefore sit at
// the root, or under transforms that are not moved. Where the system covers the screen's edges (the
// engine's screen insets: a phone's status bar, its home indicator) the canvas is the part inside them.
//
// A canvas below another canvas is a nested one: it is laid out like any RectTransform and sorts with its top
// canvas.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class RectTransform;

class Canvas : public Component {
  public:
    static void Describe(TypeBuilder<Canvas>& t);

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    const glm::vec2& referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& r);
    // The camera named by the data; an overlay canvas does not use it.
    const Ref<GameObject>& worldCamera() const { return worldCamera_; }

    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    // The top canvas this one belongs to (itself when it is one).
    Canvas& rootCanvas();
    RectTransform* rectTransform() const;

    // Fits the canvas to the current screen size and lays out its whole tree. The UI system calls it each
    // frame; call it directly after changing layout values outside the frame.
    void UpdateLayout();

    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int sortingOrder_ = 0;
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    Ref<GameObject> worldCamera_;
    float scaleFactor_ = 1.0f;
};

// The nearest canvas at or above `t`, nullptr if none.
Canvas* FindCanvas(const Transform& t);
// The top canvas that `t` is drawn in, nullptr if none.
Canvas* FindRootCanvas(const Transform& t);

}  // namespace fl
