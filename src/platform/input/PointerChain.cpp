#include "platform/input/PointerChain.h"

namespace fl {

PointerChain::PointerChain(Engine& engine) : engine_(engine) {
    engine_.SetInputRouter(this);
}

// Calls the engine, so the engine must outlive the chain.
PointerChain::~PointerChain() {
    engine_.SetInputRouter(nullptr);
}

void PointerChain::Attach(PointerLink which, Link* link) {
    if (which == PointerLink::Overlay) overlay_ = link;
    if (which == PointerLink::Ui) ui_ = link;
}

void PointerChain::Route(InputState& state) {
    if (state.pointerDown) {
        if (overlay_ && overlay_->TakesPress(state))
            pressLink_ = PointerLink::Overlay;
        else if (ui_ && ui_->TakesPress(state))
            pressLink_ = PointerLink::Ui;
        else
            pressLink_ = PointerLink::World;
    } else if (pressLink_ == PointerLink::None && state.pointerHeld) {
        pressLink_ = PointerLink::World;  // held since before the chain was there: no earlier link took it
    }
    bool pressShown = state.pointerDown || state.pointerHeld || state.pointerUp;
    state.pointerLink = pressShown ? pressLink_ : PointerLink::None;
    bool released = state.pointerUp;
    if (overlay_) overlay_->Route(state, pressLink_ == PointerLink::Overlay);
    if (ui_) ui_->Route(state, pressLink_ == PointerLink::Ui);
    if (released || !pressShown) pressLink_ = PointerLink::None;
}

}  // namespace fl
