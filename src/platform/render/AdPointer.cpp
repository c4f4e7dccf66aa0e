/*
 * Decides on each press who owns the pointer, acts on the ad at release, and blanks the pointer
 * flags while an ad is the owner. Ownership carries over between calls, so this has to run each
 * frame before anything else reads the input.
 */
#include "platform/render/AdPointer.h"

#include <algorithm>

#include "platform/ads/AdsService.h"

namespace fl {

void AdPointer::OnInput() {
    InputState& in = engine_.input();
    AdsService* ads = engine_.GetService<AdsService>();
    if (!ads) {
        if (in.pointerDown) owner_ = Owner::Game;
        return;
    }
    AdDisplay& display = ads->display();
    const AdOverlay* top = display.top();
    glm::vec2 screen(static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight()));
    glm::vec2 at = in.pointerPosition;

    if (in.pointerDown) {
        if (top) {
            owner_ = Owner::Overlay;
            pressedOverlay_ = top->id;
            // Remembering the part as well as the ad means that sliding off the close control
            // before release neither closes nor clicks.
            pressedPart_ = HitOverlay(*top, screen, at);
        } else {
            std::vector<PlacedBanner> banners = LayoutBanners(display.visibleBanners(), screen);
            bool onBanner = std::any_of(banners.begin(), banners.end(),
                                        [&](const PlacedBanner& b) { return b.rect.Contains(at); });
            owner_ = onBanner ? Owner::Banner : Owner::Game;
        }
    }
    // Saved now because the flags may be cleared below, and ownership must still end on this
    // release.
    bool released = in.pointerUp;
    if (owner_ == Owner::Overlay || owner_ == Owner::Banner) {
        // Only on the overlay that was pressed, and only on the part the press began on.
        if (released && owner_ == Owner::Overlay && top && top->id == pressedOverlay_ &&
            HitOverlay(*top, screen, at) == pressedPart_) {
            if (pressedPart_ == OverlayPart::Close)
                display.CloseTop();
            else if (pressedPart_ == OverlayPart::Ad)
                display.ClickTop();
        }
        in.pointerDown = in.pointerHeld = in.pointerUp = false;
    }
    if (released) owner_ = Owner::None;

    // Asks for the top overlay again, since the release above may have closed the earlier one. The
    // key is consumed even if the ad stays open.
    if (in.backDown && display.top()) {
        display.CloseTop();
        in.backDown = false;
    }
}

}  // namespace fl
