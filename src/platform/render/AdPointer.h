#pragma once
// AdPointer: the pointer and the back key while the test networks show ads, as the frame's input step.
//
// A press belongs to what it lands on, and so does everything until its release: a shown full-screen ad,
// a banner, or the game. The game never sees a press that went to an ad, so while an overlay is up neither
// the UI nor the slingshot gets any (a drag the game already had when the ad appeared stays the game's
// until it ends, so it is never cut off halfway). On an overlay, a press and release on the close control,
// once shown, closes the ad (AdDisplay::CloseTop); on the rest of the ad they are a click (ClickTop). The
// back key goes to the overlay too: it closes the ad when it may be closed, as a phone's back button does,
// and never reaches the game. A press on a banner is the banner's; the game does not get it.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/render/AdLayout.h"

namespace fl {

class AdPointer : public EngineService {
  public:
    explicit AdPointer(Engine& engine) : engine_(engine) {}

    // After the input source: takes from the frame's input what belongs to an ad.
    void OnInput() override;

  private:
    enum class Owner { None, Game, Overlay, Banner };

    Engine& engine_;
    Owner owner_ = Owner::None;
    uint64_t pressedOverlay_ = 0;
    OverlayPart pressedPart_ = OverlayPart::None;
};

}  // namespace fl
