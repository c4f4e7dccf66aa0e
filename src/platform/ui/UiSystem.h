#pragma once
// UiSystem: lays out the canvases and dispatches the pointer to the UI, as the frame's UI step.
//
// Raycast: the graphics under a screen point that can be hit (active, enabled, raycastTarget on, under a
// canvas, and no canvas group above them blocking raycasts) are ordered as they are drawn: canvases by
// sortingOrder (equal orders in the order the canvases were enabled), and within a canvas parents before
// children and later siblings over earlier ones. The topmost one is hit; nothing below it is.
//
// The canvases come from the live list the canvases keep themselves on, so a frame costs the same whatever
// else the scene holds.
//
// Dispatch: the UI is the pointer chain's second link (PointerChain.h). It takes a press that goes down on a
// graphic that can be hit; the world never sees that press, down, held or up. The control that a hit reaches
// is the nearest active and enabled Selectable at or above the hit graphic. A press goes to that control if
// it is interactable; while the pointer stays down it gets drags; on release it gets the release and, when
// the pointer is still over the same control and it is still interactable, a click. A graphic with no control
// above it (a panel, a blocker) takes the press and nothing happens, which is how panels keep the pointer
// from what lies behind them. The controls are called in the late frame, after the world's Update.
#include <cstdint>

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/PointerChain.h"

namespace fl {

class Canvas;
class Graphic;
class Selectable;

class UiSystem : public EngineService, public PointerChain::Link {
  public:
    // With a chain, the UI attaches itself as its UI link; without one it takes every press on a graphic.
    explicit UiSystem(Engine& engine, PointerChain* chain = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The topmost graphic under `screen`, nullptr if none.
    Graphic* Raycast(const glm::vec2& screen) const;
    // Whether the pointer is over a graphic that can be hit now; which link took a press is the chain's word.
    bool IsPointerOverUi() const;
    // The control being pressed, if any.
    Selectable* pressedControl() const { return pressed_.get(); }

    // Lays out every active top canvas for the current screen size.
    void UpdateLayout();
    // How many times UpdateLayout has run: once a frame, in the late frame.
    int64_t layoutCount() const { return layoutCount_; }
    // The active top canvases of `engine` in draw order, into `out` (cleared first).
    static void TopCanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& out);

    // The pointer is hit-tested against the layout the last late frame made (what was drawn), laid out
    // again only when there is none yet or the screen changed size since.
    void OnInput() override { LayOutIfStale(); }
    void OnLateFrame() override;

    bool TakesPress(const InputState& state) override;

  private:
    void LayOutIfStale();
    Selectable* ControlAt(const glm::vec2& screen) const;

    // Whether this frame's press is the UI's: the chain's word, or without a chain a hit at the press.
    bool TookPress(const InputState& in) const;

    Engine& engine_;
    PointerChain* chain_ = nullptr;
    Ref<Selectable> pressed_;
    int64_t layoutCount_ = 0;
    glm::ivec2 laidOutFor_{-1, -1};  // the screen size of the last layout
    // Scratch lists, kept to spare an allocation each frame.
    std::vector<Canvas*> layoutCanvases_;
    mutable std::vector<Canvas*> raycastCanvases_;
};

}  // namespace fl
