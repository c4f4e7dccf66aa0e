#pragma once
// FontCache: the UI's real font (SDL2_ttf over FreeType), its metrics and a glyph atlas.
//
// Layout and drawing agree exactly: pen positions always come from the font's advances and kerning at one
// reference size, scaled linearly to the label's font size, whatever pixel size the glyphs are rasterised at.
// Glyphs are rasterised once per (code point, pixel size, weight) into a single-channel atlas and reused; the
// atlas's version changes only when a glyph is added, so unchanged text uploads and rasterises nothing. When
// the atlas is full it doubles, up to its largest size, and past that starts over empty (one frame
// re-rasterises what is on screen). It starts small: most screens need a fraction of the largest, and both
// its copy here and the GPU's are held for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderFrame.h"
#include "platform/ui/TextMetrics.h"

namespace fl {

struct FontSettings {
    std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    int atlasSize = 2048;      // the largest the atlas grows to
    int firstAtlasSize = 512;  // where it starts
};

// One glyph to draw, in the text's units (those of fontSize): its rectangle from the pen's top-left, x to the
// right and y downwards, and where it lies in the atlas.
struct PlacedGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

class FontCache : public TextMetrics {
  public:
    explicit FontCache(FontSettings settings = {});
    ~FontCache() override;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False when a font file could not be opened (reported once); metrics then fall back to an estimate and
    // no glyphs are drawn.
    bool ok() const;

    float Advance(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override;
    // From the top of a line to its baseline.
    float Ascent(float fontSize) const;
    // Whether the face has a glyph of its own for the code point (the browser build's fonts are cut down).
    bool HasGlyph(uint32_t codePoint, bool bold) const;

    // Appends the glyphs of one line of text set at `fontSize` units, rasterised at `pixelSize` pixels,
    // starting at `pen` (its top-left). White space adds no glyph.
    void Glyphs(std::string_view utf8, float fontSize, bool bold, int pixelSize, glm::vec2 pen,
                std::vector<PlacedGlyph>& out);

    const TextureImage& atlas() const;
    // A point of the atlas that is fully covered, for plain-colour quads drawn in the same batch as text.
    glm::vec2 solidUv() const;
    // Changes whenever the atlas starts over, which moves every glyph, or grows, which changes every glyph's
    // texture coordinates: placed glyphs from before are stale.
    uint64_t atlasEpoch() const;
    // Glyphs rasterised since the cache was made.
    uint64_t rasterised() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes the next code point of `text` at `i` and moves `i` past it (invalid bytes read as U+FFFD).
uint32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace fl
