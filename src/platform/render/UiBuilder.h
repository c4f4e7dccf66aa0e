#pragma once
// UiBuilder: the UI part of a frame. Canvases are drawn in the order the pointer sees them (UiSystem.h):
// top canvases by sortingOrder, scene order among equals, and within a canvas parents before children and
// later siblings over earlier ones. Under an overlay canvas world space is screen pixels, so a graphic's
// world corners are where it is drawn.
//
// An image on the same object as a control shows the control's state: darker while pressed, greyed while it
// cannot be used (unless the control names another graphic as its target). A Shadow on a graphic's object is
// drawn just before the graphic.
//
// Plain rectangles and text share the glyph atlas (it has a solid patch), so a panel of labels is one batch.
// A label's glyphs are kept, in its own space, until anything that shapes them changes (text, size, colour,
// box, alignment, wrapping, the pixel size it is drawn at, or the atlas starting over): a still label costs
// only the transform of its quads.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontCache.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/TextLayout.h"

namespace fl {

class Canvas;
class Engine;
class Transform;
class Graphic;
class Image;
class Label;
class SpriteCache;
class Shadow;

class UiBuilder {
  public:
    UiBuilder(FontCache& fonts, SpriteCache& sprites) : fonts_(fonts), sprites_(sprites) {}

    void Build(Engine& engine, RenderFrame& frame);
    // Labels laid out again (not taken from the cache) by the last Build.
    int labelsLaidOut() const { return laidOut_; }

    // A point of a rectangle from fractions across and up (outside [0, 1] too), in screen pixels.
    struct Corners {
        glm::vec2 bl, tl, tr, br;
        glm::vec2 At(float u, float v) const { return bl + (br - bl) * u + (tl - bl) * v; }
        // The rectangle of `size` units grown by `margin` and moved by `offset` units.
        Corners Moved(glm::vec2 size, float margin, glm::vec2 offset) const;
    };

  private:
    struct GlyphQuad {
        glm::vec2 min, max;  // label space: from the box's top-left, y down
        glm::vec2 uvMin, uvMax;
        glm::vec4 color;
    };
    struct CachedLabel {
        std::string text;
        float fontSize = 0;
        glm::vec2 box{0.0f};
        glm::vec4 color{0.0f};
        int alignment = 0;
        bool bold = false, wrap = false, rich = false;
        int pixelSize = 0;
        uint64_t epoch = 0;
        uint64_t lastFrame = 0;
        std::vector<GlyphQuad> quads;
        glm::vec2 blockMin{0.0f}, blockMax{0.0f};  // the lines' box, in label space
    };

    void Visit(const Transform& t, RenderFrame& f);
    void DrawGraphic(const Graphic& g, float alpha, RenderFrame& f);
    void DrawImage(const Image& image, glm::vec4 color, const Shadow* shadow, RenderFrame& f);
    void DrawLabel(const Label& label, float groupAlpha, const Shadow* shadow, RenderFrame& f);
    // The sprite (or plain colour) over the quadrilateral `corners` of a `size`-unit rectangle, in nine
    // slices when `border` (units) is above 0 and the sprite has a slice border.
    void DrawGrid(const Corners& corners, glm::vec2 size, const TextureImage* sprite, float border,
                  const glm::vec4& color, RenderFrame& f);
    // Starts a batch for `texture` unless the last one already uses it; returns the first new vertex index.
    uint32_t Begin(RenderFrame& f, int texture);
    int TextureIndex(RenderFrame& f, const TextureImage* image);

    FontCache& fonts_;
    SpriteCache& sprites_;
    std::unordered_map<uint64_t, CachedLabel> labels_;  // by the label's instance id
    uint64_t frame_ = 0;
    std::vector<Canvas*> canvases_;  // this frame's, kept to spare an allocation
    int laidOut_ = 0;
};

}  // namespace fl
