#pragma once
// PointerChain: one owner for every press and for the back key, decided once, right after the input source,
// by a fixed chain that does not depend on the order the services were added in:
//   1. the overlay link (a full-screen ad takes every press and the back key while it is up; a banner takes
//      the presses on it);
//   2. the UI link (a press on a pointer target of an active canvas, one that no canvas group lets through);
//   3. the world (the slingshot, the hammer), which gets every press the first two left.
// The owner is fixed when the press goes down and holds until its release, so a gesture is never split:
// a drag the world had when an ad appeared stays the world's until it ends. Links see every frame and
// whether they own its press; the world's readers ask Input::IsPointerTaken().
#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace fl {

class PointerStage {
  public:
    virtual ~PointerStage() = default;
    // The press went down at state.pointerPosition this frame: does this link take it?
    virtual bool TakesPress(const InputState& state) = 0;
    // Every frame, once the owner is known, in chain order: the link may act on its press (and hide it).
    virtual void Route(InputState& /*state*/, bool /*ownsPress*/) {}
};

class PointerChain : public EngineService, public InputRouter {
  public:
    // Installs itself as the engine's router; the links are attached by the services that serve them.
    explicit PointerChain(Engine& engine);
    ~PointerChain() override;
    PointerChain(const PointerChain&) = delete;
    PointerChain& operator=(const PointerChain&) = delete;

    // `link` is PointerOwner::Overlay or PointerOwner::Ui; one stage a link, nullptr detaches.
    void Attach(PointerOwner link, PointerStage* stage);
    PointerOwner owner() const { return owner_; }

    void Route(InputState& state) override;

  private:
    Engine& engine_;
    PointerStage* overlay_ = nullptr;
    PointerStage* ui_ = nullptr;
    PointerOwner owner_ = PointerOwner::None;
};

}  // namespace fl
