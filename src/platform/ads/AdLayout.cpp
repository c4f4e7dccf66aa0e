#include "platform/ads/AdLayout.h"

#include <algorithm>

#include <glm/common.hpp>

namespace fl {
namespace {

// The canvas's reference resolution and the phone it stands for.
constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr float kReferenceUnitsPerDp = 3.0f;

constexpr float kCloseSizeDp = 40.0f;
constexpr float kCloseMarginDp = 12.0f;
constexpr float kCardMarginDp = 24.0f;

}  // namespace

// The tighter axis decides: 540 x 1920 gives min(0.5, 1) * 3 = 1.5 pixels per dp. The floor of
// 0.01 keeps the density above zero for an empty window.
float AdDensity(glm::vec2 screen) {
    float scale = std::min(screen.x / kReference.x, screen.y / kReference.y);
    return std::max(scale, 0.01f) * kReferenceUnitsPerDp;
}

OverlayLayout LayoutOverlay(glm::vec2 screen) {
    OverlayLayout l;
    l.density = AdDensity(screen);
    l.screen = {{0.0f, 0.0f}, screen};
    float close = kCloseSizeDp * l.density, margin = kCloseMarginDp * l.density;
    l.close = {{screen.x - margin - close, screen.y - margin - close},
               {screen.x - margin, screen.y - margin}};
    // The card keeps clear of the close control's row and leaves a margin on every side.
    float side = kCardMarginDp * l.density;
    float top = screen.y - 2.0f * margin - close;
    // At 1080 x 1920 the density is 3, side is 72 and top is 1920 - 72 - 120 = 1728, so the height
    // is min(1656, 936) = 936: a square card.
    float height = std::min(top - side, screen.x - 2.0f * side);
    glm::vec2 centre(screen.x * 0.5f, (top + side) * 0.5f);
    glm::vec2 half(screen.x * 0.5f - side, std::max(height, 0.0f) * 0.5f);
    l.card = {centre - half, centre + half};
    return l;
}

OverlayPart HitOverlay(const AdOverlay& overlay, glm::vec2 screen, glm::vec2 p) {
    OverlayLayout l = LayoutOverlay(screen);
    if (!l.screen.Contains(p)) return OverlayPart::None;
    if (overlay.closable() && l.close.Contains(p)) return OverlayPart::Close;
    return OverlayPart::Ad;
}

std::vector<PlacedBanner> LayoutBanners(const std::vector<AdBanner>& visible, glm::vec2 screen,
                                        const ScreenInsets& insets) {
    // Sized as the UI is, by the safe part of the screen.
    float density = AdDensity(glm::max(
        screen - glm::vec2(insets.left + insets.right, insets.top + insets.bottom), glm::vec2(1.0f)));
    // The free edge of each stack.
    float bottom = std::min(insets.bottom, screen.y);
    float top = std::max(screen.y - insets.top, 0.0f);
    std::vector<PlacedBanner> out;
    for (const AdBanner& b : visible) {
        glm::vec2 size = glm::min(glm::vec2(b.width, b.height) * density, screen);
        float x = (screen.x - size.x) * 0.5f;
        AdRect r;
        if (b.edge == ScreenEdge::Bottom) {
            r = {{x, bottom}, {x + size.x, bottom + size.y}};
            bottom += size.y;
        } else {
            r = {{x, top - size.y}, {x + size.x, top}};
            top -= size.y;
        }
        out.push_back({b, r});
    }
    return out;
}

}  // namespace fl
