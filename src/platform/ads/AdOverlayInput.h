#pragma once
// AdOverlayInput: the overlay link of the pointer chain while the test networks show ads.
//
// A press belongs to what it lands on, and so does everything until its release: a shown full-screen ad,
// a banner, or what lies below (the UI and the world, which the chain asks next). A press that went to an ad
// is cleared from the frame's input, as a phone's ad view keeps its touches from the game: neither the UI,
// nor the world, nor the raw pointer sees any of it. On an overlay, a press and release on the close control,
// once shown, closes the ad (AdDisplay::CloseTop); on the rest of the ad they are a click (ClickTop). The
// back key goes to the overlay too: it closes the ad when it may be closed, as a phone's back button does,
// and never reaches the game. A press on a banner is the banner's.
#include <cstdint>

#include "platform/ads/AdLayout.h"
#include "platform/core/Engine.h"
#include "platform/input/PointerChain.h"

namespace fl {

class AdOverlayInput : public EngineService, public PointerChain::Link {
  public:
    // Attaches itself to the engine's pointer chain as its overlay link.
    AdOverlayInput(Engine& engine, PointerChain& chain);
    ~AdOverlayInput() override;
    AdOverlayInput(const AdOverlayInput&) = delete;
    AdOverlayInput& operator=(const AdOverlayInput&) = delete;

    bool TakesPress(const InputState& state) override;
    void Route(InputState& state, bool tookPress) override;

  private:
    Engine& engine_;
    PointerChain& chain_;
    bool onOverlay_ = false;  // the press taken began on a full-screen ad (else on a banner)
    uint64_t pressedOverlay_ = 0;
    OverlayPart pressedPart_ = OverlayPart::None;
};

}  // namespace fl
