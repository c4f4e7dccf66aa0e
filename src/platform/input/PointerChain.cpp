/*
 * Decides which link owns a pointer press and tells the attached links every frame. Route picks
 * the owner when the press goes down, keeps it in owner_ while the pointer is held, and clears it
 * only after the links have seen the release.
 */
#include "platform/input/PointerChain.h"

namespace fl {

PointerChain::PointerChain(Engine& engine) : engine_(engine) {
    engine_.SetInputRouter(this);
}

// Calls the engine, so the engine must outlive the chain.
PointerChain::~PointerChain() {
    engine_.SetInputRouter(nullptr);
}

void PointerChain::Attach(PointerOwner link, PointerStage* stage) {
    if (link == PointerOwner::Overlay) overlay_ = stage;
    if (link == PointerOwner::Ui) ui_ = stage;
}

void PointerChain::Route(InputState& state) {
    if (state.pointerDown) {
        if (overlay_ && overlay_->TakesPress(state))
            owner_ = PointerOwner::Overlay;
        else if (ui_ && ui_->TakesPress(state))
            owner_ = PointerOwner::Ui;
        else
            owner_ = PointerOwner::World;
    } else if (owner_ == PointerOwner::None && state.pointerHeld) {
        owner_ = PointerOwner::World;  // held since before the chain was there: nobody above claimed it
    }
    bool pressShown = state.pointerDown || state.pointerHeld || state.pointerUp;
    state.pointerOwner = pressShown ? owner_ : PointerOwner::None;
    // Saved before the links run: a link may hide its press by changing the state, and owner_ must
    // still be cleared on that release.
    bool released = state.pointerUp;
    if (overlay_) overlay_->Route(state, owner_ == PointerOwner::Overlay);
    if (ui_) ui_->Route(state, owner_ == PointerOwner::Ui);
    if (released || !pressShown) owner_ = PointerOwner::None;
}

}  // namespace fl
