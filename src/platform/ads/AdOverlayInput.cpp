#include "platform/ads/AdOverlayInput.h"

#include <algorithm>

#include "platform/ads/AdsService.h"

namespace fl {
namespace {

glm::vec2 ScreenOf(const Engine& engine) {
    return {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
}

}  // namespace

AdOverlayInput::AdOverlayInput(Engine& engine, PointerChain& chain) : engine_(engine), chain_(chain) {
    chain_.Attach(PointerLink::Overlay, this);
}

AdOverlayInput::~AdOverlayInput() {
    chain_.Attach(PointerLink::Overlay, nullptr);
}

bool AdOverlayInput::TakesPress(const InputState& state) {
    AdsService* ads = engine_.GetService<AdsService>();
    if (!ads) return false;
    AdDisplay& display = ads->display();
    glm::vec2 screen = ScreenOf(engine_);
    if (const AdOverlay* top = display.top()) {
        onOverlay_ = true;
        pressedOverlay_ = top->id;
        pressedPart_ = HitOverlay(*top, screen, state.pointerPosition);
        return true;
    }
    std::vector<PlacedBanner> banners =
        LayoutBanners(display.visibleBanners(), screen, engine_.screenInsets());
    onOverlay_ = false;
    return std::any_of(banners.begin(), banners.end(),
                       [&](const PlacedBanner& b) { return b.rect.Contains(state.pointerPosition); });
}

void AdOverlayInput::Route(InputState& state, bool tookPress) {
    AdsService* ads = engine_.GetService<AdsService>();
    if (!ads) return;
    AdDisplay& display = ads->display();
    if (tookPress) {
        // Only on the overlay that was pressed, and only on the part the press began on.
        const AdOverlay* top = display.top();
        if (state.pointerUp && onOverlay_ && top && top->id == pressedOverlay_ &&
            HitOverlay(*top, ScreenOf(engine_), state.pointerPosition) == pressedPart_) {
            if (pressedPart_ == OverlayPart::Close)
                display.CloseTop();
            else if (pressedPart_ == OverlayPart::Ad)
                display.ClickTop();
        }
        state.pointerDown = state.pointerHeld = state.pointerUp = false;
    }
    if (state.backDown && display.top()) {
        display.CloseTop();
        state.backDown = false;
    }
}

}  // namespace fl
