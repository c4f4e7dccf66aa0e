/*
 * Measures text and packs its rasterised glyphs into one square atlas of coverage bytes. Measuring
 * and placing both walk the text code point by code point, adding kerning and advances in whole
 * units of the reference size, so the two loops must stay in step. Fonts open on demand and stay
 * open until the destructor. A glyph missing from the atlas is rendered, given room on a shelf and
 * copied in, which can grow or empty the atlas on the way. Texture coordinates therefore hold only
 * as long as the atlas epoch is unchanged.
 */
#include "platform/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"

namespace fl {
namespace {

constexpr int kReferenceSize = 48;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;
constexpr int kWhitePatch = 4;

struct GlyphKey {
    uint32_t codePoint;
    int pixelSize;
    bool bold;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        // The size is shifted up one bit to leave the lowest for the weight: size 48 gives 96, and
        // 97 when bold.
        return (static_cast<size_t>(k.codePoint) * 1000003u) ^ (static_cast<size_t>(k.pixelSize) << 1) ^
               static_cast<size_t>(k.bold);
    }
};
struct AtlasGlyph {
    // In the atlas, pixels; w == 0 for an empty glyph. The bitmap spans the font's whole height, its top at
    // the line's top and its left at the pen.
    int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace

// Needs i < s.size(). A bad or cut-off sequence moves i by a single byte, so decoding resumes at
// the next byte and a caller's loop always ends.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload, and each following byte adds six bits. E2 82 AC has
    // extra = 2, so cp goes 2, then 130, then 8364, which is U+20AC.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

struct FontCache::Impl {
    FontSettings settings;
    bool ttfStarted = false;
    bool ok = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;  // by pixel size and weight (bold may alias regular)
    // Each opened font appears here once, while the map may hold it under both weights; closing
    // through the map would close it twice.
    std::vector<TTF_Font*> opened;
    // Reference-size advances, per weight, by code point.
    mutable std::unordered_map<uint32_t, int> advances[2];
    // These two stand in when no font opens, as LineHeight and Ascent do not check ok: at font
    // size 24 they give 28 and 22.5.
    int referenceLineSkip = 56;
    int referenceAscent = 45;

    std::vector<uint8_t> pixels;
    TextureImage image;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;
    // The pen of the current shelf: the next free x, the shelf's top, and the tallest bitmap on it
    // including its gap.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint64_t rasterised = 0;
    uint64_t resets = 0;

    TTF_Font* Font(int pixelSize, bool bold) {
        pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
        auto key = std::make_pair(pixelSize, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        const std::string& path = bold ? settings.boldPath : settings.regularPath;
        TTF_Font* font = nullptr;
        // The 1 hands the file to SDL_ttf, which closes it even when opening the font fails.
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) font = TTF_OpenFontRW(file, 1, pixelSize);
        if (font) opened.push_back(font);
        if (!font && bold) font = Font(pixelSize, false);  // a missing bold face falls back to regular
        // A failure is stored as null too, so a missing file is tried once per size and weight
        // instead of on every glyph.
        fonts[key] = font;
        return font;
    }

    // Logically const, though the first request for a code point may open the font and fills the
    // table. A failed lookup is remembered as 0.
    int ReferenceAdvance(uint32_t cp, bool bold) const {
        auto& table = advances[bold ? 1 : 0];
        if (auto it = table.find(cp); it != table.end()) return it->second;
        int advance = 0;
        auto* self = const_cast<Impl*>(this);
        if (TTF_Font* f = self->Font(kReferenceSize, bold)) {
            int minx, maxx, miny, maxy;
            if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
        }
        table.emplace(cp, advance);
        return advance;
    }

    int Kerning(uint32_t prev, uint32_t cp, bool bold) const {
        // Zero means there is no previous glyph, as at the start of a line.
        if (!prev) return 0;
        TTF_Font* f = const_cast<Impl*>(this)->Font(kReferenceSize, bold);
        return f ? TTF_GetFontKerningSizeGlyphs32(f, prev, cp) : 0;
    }

    void ResetAtlas() {
        std::fill(pixels.begin(), pixels.end(), 0);
        glyphs.clear();
        shelfX = shelfY = shelfHeight = 0;
        // The version marks changed pixels and also moves when a glyph is added; resets moves only
        // when existing coordinates become stale.
        ++image.version;
        ++resets;
        // A solid patch first, for plain-colour quads that share the text's texture and batch.
        int x, y;
        // The shelves were just zeroed, so the patch lands at 0, 0 and the fill below can start at
        // the first pixel.
        Reserve(kWhitePatch, kWhitePatch, x, y);
        for (int row = 0; row < kWhitePatch; ++row)
            std::fill_n(pixels.data() + static_cast<size_t>(row) * image.width, kWhitePatch, uint8_t{255});
    }

    // Doubles the atlas, keeping every glyph where it is in pixels.
    void GrowAtlas() {
        int from = image.width, to = std::min(2 * from, settings.atlasSize);
        std::vector<uint8_t> grown(static_cast<size_t>(to) * static_cast<size_t>(to), 0);
        for (int row = 0; row < from; ++row)
            std::copy_n(pixels.data() + static_cast<size_t>(row) * from, from,
                        grown.data() + static_cast<size_t>(row) * to);
        pixels = std::move(grown);
        image.width = image.height = to;
        // The image only points into the pixel vector, so it has to follow the new allocation.
        image.pixels = pixels.data();
        ++image.version;
        ++resets;
    }

    // Finds room for a w x h bitmap on the shelves; grows the atlas when it is full, and starts it over when
    // it cannot grow.
    bool Reserve(int w, int h, int& x, int& y) {
        // The extra 1 leaves an empty column and row between neighbours. A bitmap 600 pixels high
        // takes a 512 atlas to 1024 if the limit allows.
        while ((w + 1 > image.width || h + 1 > image.width) && image.width < settings.atlasSize)
            GrowAtlas();
        int size = image.width;
        if (w + 1 > size || h + 1 > size) return false;
        // With size 512, shelfX 500 and w 20, the sum is 521, so a new shelf opens below the
        // tallest bitmap of the old one.
        if (shelfX + w + 1 > size) {
            shelfX = 0;
            shelfY += shelfHeight;
            shelfHeight = 0;
        }
        while (shelfY + h + 1 > image.width && image.width < settings.atlasSize)
            GrowAtlas();
        // This calls Reserve again for the solid patch, which fits in the emptied atlas without
        // another reset, as the atlas is at least 64 wide.
        if (shelfY + h + 1 > image.width) ResetAtlas();
        x = shelfX;
        y = shelfY;
        shelfX += w + 1;
        shelfHeight = std::max(shelfHeight, h + 1);
        return true;
    }

    // Expects a size already clamped, as Glyphs passes it; otherwise two keys could hold the same
    // bitmap. The reference lasts until the atlas starts over.
    const AtlasGlyph& Glyph(uint32_t cp, int pixelSize, bool bold) {
        GlyphKey key{cp, pixelSize, bold};
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        // Stays at zero width when rendering fails or there is no room, and is stored all the
        // same, so the glyph is not retried until a reset.
        AtlasGlyph g;
        TTF_Font* font = Font(pixelSize, bold);
        SDL_Surface* rendered =
            font ? TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
        SDL_Surface* surface =
            rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (surface && Reserve(surface->w, surface->h, g.x, g.y)) {
            ++rasterised;
            g.w = surface->w;
            g.h = surface->h;
            SDL_LockSurface(surface);
            for (int row = 0; row < g.h; ++row) {
                const auto* src = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch);
                // Worked out after Reserve, which may have replaced the pixels and changed the row
                // width.
                uint8_t* dst = pixels.data() + static_cast<size_t>(g.y + row) * image.width + g.x;
                // In this format alpha is the top byte of the 32-bit value, whatever the byte
                // order: 0x80FFFFFF is stored as 0x80.
                for (int col = 0; col < g.w; ++col)
                    dst[col] = static_cast<uint8_t>(src[col] >> 24);
            }
            SDL_UnlockSurface(surface);
            ++image.version;
        }
        if (surface) SDL_FreeSurface(surface);
        if (rendered) SDL_FreeSurface(rendered);
        return glyphs.emplace(key, g).first->second;
    }
};

FontCache::FontCache(FontSettings settings) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.settings = std::move(settings);
    m.settings.atlasSize = std::max(64, m.settings.atlasSize);
    int size = std::clamp(m.settings.firstAtlasSize, 64, m.settings.atlasSize);
    m.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    m.image = {TextureKind::Alpha, size, size, m.pixels.data(), 1};
    // Done before anything can fail, so the solid patch exists even without a font.
    m.ResetAtlas();
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("Text: the font library did not start: ") + TTF_GetError());
            return;
        }
        // Only a library started here is shut down here; one already running is left to whoever
        // started it.
        m.ttfStarted = true;
    }
    TTF_Font* reference = m.Font(kReferenceSize, false);
    if (!reference) {
        Log::Error("Text: cannot open the font " + m.settings.regularPath + ": " + TTF_GetError());
        return;
    }
    m.referenceLineSkip = TTF_FontLineSkip(reference);
    m.referenceAscent = TTF_FontAscent(reference);
    m.ok = true;
}

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit.
    for (TTF_Font* font : impl_->opened)
        TTF_CloseFont(font);
    if (impl_->ttfStarted) TTF_Quit();
}

bool FontCache::ok() const {
    return impl_->ok;
}

float FontCache::Advance(std::string_view utf8, float fontSize, bool bold) const {
    if (!impl_->ok) return EstimatedTextMetrics().Advance(utf8, fontSize, bold);
    int total = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        total += impl_->Kerning(prev, cp, bold) + impl_->ReferenceAdvance(cp, bold);
        prev = cp;
    }
    // Scaling comes after the whole-unit sum, so widths grow linearly with the font size: 480
    // units at size 24 give 240.
    return static_cast<float>(total) * fontSize / kReferenceSize;
}

float FontCache::LineHeight(float fontSize) const {
    return static_cast<float>(impl_->referenceLineSkip) * fontSize / kReferenceSize;
}

float FontCache::Ascent(float fontSize) const {
    return static_cast<float>(impl_->referenceAscent) * fontSize / kReferenceSize;
}

// When the bold face is missing, the regular one answers for it; with no font at all the result is
// false.
bool FontCache::HasGlyph(uint32_t codePoint, bool bold) const {
    TTF_Font* font = impl_->Font(kReferenceSize, bold);
    return font && TTF_GlyphIsProvided32(font, codePoint);
}

void FontCache::Glyphs(std::string_view utf8, float fontSize, bool bold, int pixelSize, glm::vec2 pen,
                       std::vector<PlacedGlyph>& out) {
    Impl& m = *impl_;
    if (!m.ok) return;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    TTF_Font* font = m.Font(pixelSize, bold);
    if (!font) return;
    // Bitmaps scale by this and the pen by the next: size 24 rasterised at 36 pixels gives 0.667
    // per pixel, against 0.5 per reference unit.
    float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
    float unitsPerReference = fontSize / kReferenceSize;
    // Bitmaps are placed so their baselines meet the reference baseline.
    float top = Ascent(fontSize) - static_cast<float>(TTF_FontAscent(font)) * unitsPerPixel;
    // Every glyph of the text is in the atlas before any is placed, so that all are placed in its final size.
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp != ' ' && cp != '\t') m.Glyph(cp, pixelSize, bold);
    }
    // Read only after the loop above, which may have grown the atlas.
    float invSize = 1.0f / static_cast<float>(m.image.width);
    int penUnits = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        penUnits += m.Kerning(prev, cp, bold);
        prev = cp;
        if (cp != ' ' && cp != '\t') {
            const AtlasGlyph& g = m.Glyph(cp, pixelSize, bold);
            if (g.w > 0) {
                PlacedGlyph p;
                p.min = pen + glm::vec2(static_cast<float>(penUnits) * unitsPerReference, top);
                p.max = p.min + glm::vec2(static_cast<float>(g.w), static_cast<float>(g.h)) * unitsPerPixel;
                p.uvMin = glm::vec2(static_cast<float>(g.x), static_cast<float>(g.y)) * invSize;
                p.uvMax = glm::vec2(static_cast<float>(g.x + g.w), static_cast<float>(g.y + g.h)) * invSize;
                out.push_back(p);
            }
        }
        // Outside the check above, so spaces, tabs and glyphs without a bitmap still move the pen.
        penUnits += m.ReferenceAdvance(cp, bold);
    }
}

const TextureImage& FontCache::atlas() const {
    return impl_->image;
}

glm::vec2 FontCache::solidUv() const {
    // The middle of the patch on both axes, 2 / 512 in a 512 atlas. The value changes when the
    // atlas grows, so it must be fetched again then.
    return glm::vec2(kWhitePatch * 0.5f / static_cast<float>(impl_->image.width));
}

uint64_t FontCache::atlasEpoch() const {
    return impl_->resets;
}

uint64_t FontCache::rasterised() const {
    return impl_->rasterised;
}

}  // namespace fl
