#pragma once
// AdLayout: where the test networks' ads sit on the screen. The drawing (AdOverlayBuilder) and the pointer
// (AdOverlayInput) both ask it, so a press lands on exactly what the player sees.
//
// Sizes follow the UI's scale: the canvas's 1080 x 1920 reference is a 360 x 640 dp phone, so one
// density-independent pixel is three reference units, scaled to the window by the canvas's own rule. Screen
// pixels, origin at the bottom-left, as pointer positions.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ads/AdDisplay.h"
#include "platform/core/ScreenInsets.h"

namespace fl {

struct AdRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Screen pixels per dp.
float AdDensity(glm::vec2 screen);

// A full-screen ad: it covers the whole screen; the creative is a card in the middle and the close control
// (a countdown until the ad may be closed) sits in the top-right corner.
struct OverlayLayout {
    float density = 1.0f;
    AdRect screen;
    AdRect card;
    AdRect close;
};
OverlayLayout LayoutOverlay(glm::vec2 screen);

enum class OverlayPart { None, Close, Ad };
// What a pointer at `p` presses on a shown overlay: the close control once the ad may be closed, otherwise
// the ad (a click), anywhere on the screen.
OverlayPart HitOverlay(const AdOverlay& overlay, glm::vec2 screen, glm::vec2 p);

// Banners centred across their edge at their size in dp (narrowed to the screen), inside the screen's
// insets (a phone's home indicator, its status bar); a second banner on one edge is stacked inwards of the
// first, so none hides another.
struct PlacedBanner {
    AdBanner banner;
    AdRect rect;
};
std::vector<PlacedBanner> LayoutBanners(const std::vector<AdBanner>& visible, glm::vec2 screen,
                                        const ScreenInsets& insets = {});

}  // namespace fl
