#pragma once
// PointerChain: one link for every press and for the back key, decided once, right after the input source,
// by a fixed chain that does not depend on the order the services were added in:
//   1. the overlay link (a full-screen ad takes every press and the back key while it is up; a banner takes
//      the presses on it);
//   2. the UI link (a press on a pointer target of an active canvas, one that no canvas group lets through);
//   3. the world (the slingshot, the hammer), which takes every press the first two left.
// The link is fixed when the press goes down and holds until its release, so a gesture is never split:
// a drag the world had when an ad appeared stays the world's until it ends, and a press that began on a
// button stays the UI's when it is released over the world. The first two links see every frame and
// whether they took its press; the world's readers see only the world's presses (Input::GetPointer...).
#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace fl {

class PointerChain : public EngineService, public InputRouter {
  public:
    // What a service that serves a link of the chain supplies.
    class Link {
      public:
        virtual ~Link() = default;
        // The press went down at state.pointerPosition this frame: does this link take it?
        virtual bool TakesPress(const InputState& state) = 0;
        // Every frame, once the press's link is known, in chain order: the link may act on its press.
        virtual void Route(InputState& /*state*/, bool /*tookPress*/) {}
    };

    // Installs itself as the engine's router; the links are attached by the services that serve them.
    explicit PointerChain(Engine& engine);
    ~PointerChain() override;
    PointerChain(const PointerChain&) = delete;
    PointerChain& operator=(const PointerChain&) = delete;

    // `which` is PointerLink::Overlay or PointerLink::Ui; one service a link, nullptr detaches.
    void Attach(PointerLink which, Link* link);

    void Route(InputState& state) override;

  private:
    Engine& engine_;
    Link* overlay_ = nullptr;
    Link* ui_ = nullptr;
    PointerLink pressLink_ = PointerLink::None;  // of the press under way
};

}  // namespace fl
