#pragma once
// AdOverlayBuilder: draws what the test ad networks have on screen (AdDisplay) over the game's UI, laid out
// by AdLayout. A shown full-screen ad covers everything, banners included: its network's name, the format,
// the masked ad-unit id, a "Test Ad" badge, a reward countdown for rewarded formats, and in the top-right
// corner the seconds until it may be closed, then its close control. Without one, the visible banners are
// drawn at their edge of the screen.
#include <array>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/ads/AdLayout.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/TextLayout.h"

namespace fl {

class FontCache;
class SpriteCache;

class AdOverlayBuilder {
  public:
    AdOverlayBuilder(FontCache& fonts, SpriteCache& sprites) : fonts_(fonts), sprites_(sprites) {}

    // Appends to the frame's UI, above what it holds; frame.screenWidth and screenHeight must be set.
    void Build(const AdDisplay& display, RenderFrame& frame);

  private:
    struct TextStyle {
        float size = 16.0f;  // pixels
        glm::vec4 colour{1.0f};
        bool bold = false;
        TextAlignment alignment = TextAlignment::MiddleCenter;
    };

    void DrawOverlay(const AdOverlay& overlay, RenderFrame& f);
    void DrawBanner(const PlacedBanner& placed, float density, RenderFrame& f);
    void DrawClose(const AdOverlay& overlay, const AdRect& box, RenderFrame& f);
    void Rect(const AdRect& r, const glm::vec4& colour, RenderFrame& f);
    void Disc(const AdRect& r, const glm::vec4& colour, RenderFrame& f);
    // A bar of `thickness` pixels from a to b.
    void Bar(glm::vec2 a, glm::vec2 b, float thickness, const glm::vec4& colour, RenderFrame& f);
    void Text(std::string_view text, const AdRect& box, const TextStyle& style, RenderFrame& f);
    // One quad (corners from the bottom-left, clockwise) drawn from `texture`, in the frame's last batch
    // when that batch draws from it too.
    void Quad(RenderFrame& f, const TextureImage* texture, const std::array<glm::vec2, 4>& corners,
              const std::array<glm::vec2, 4>& uvs, const glm::vec4& colour);
    void Solid(RenderFrame& f, const std::array<glm::vec2, 4>& corners, const glm::vec4& colour);

    FontCache& fonts_;
    SpriteCache& sprites_;
};

}  // namespace fl
