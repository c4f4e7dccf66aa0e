#include "platform/render/AdOverlayBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "platform/render/FontCache.h"
#include "platform/render/SpriteCache.h"

namespace fl {
namespace {

struct Palette {
    glm::vec4 background;
    glm::vec4 accent;
};

// Each network its own colours, so a player can tell which one is showing.
Palette PaletteOf(std::string_view network) {
    // A case-sensitive substring match, so longer names that contain the word also get its
    // colours. The first match wins, and any other name, an empty one included, falls through to
    // grey.
    if (network.find("AdMob") != std::string_view::npos)
        return {{0.13f, 0.13f, 0.14f, 1}, {0.10f, 0.45f, 0.91f, 1}};
    if (network.find("Appodeal") != std::string_view::npos)
        return {{0.14f, 0.11f, 0.21f, 1}, {0.91f, 0.20f, 0.42f, 1}};
    return {{0.15f, 0.15f, 0.15f, 1}, {0.45f, 0.45f, 0.45f, 1}};
}

const glm::vec4 kCard{0.97f, 0.98f, 0.98f, 1};
const glm::vec4 kInk{0.13f, 0.13f, 0.14f, 1};
const glm::vec4 kGrey{0.37f, 0.39f, 0.41f, 1};
const glm::vec4 kBadge{0.98f, 0.74f, 0.02f, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

// Whole seconds left until `at`, counting down to 1.
int SecondsUntil(float at, float now) {
    // The small subtraction keeps float noise from showing a second too many: 3.00001 s left gives
    // 3, not 4. With 2.5 s left the result is also 3, and at or past the deadline it stays at 1.
    return std::max(1, static_cast<int>(std::ceil(at - now - 1e-4f)));
}

// A full-width strip of r, measured down from its top edge. Since y runs up, the offsets are
// subtracted from max.y: with max.y 500, fromTop 20 and height 30, the strip spans y 450 to 480.
AdRect Band(const AdRect& r, float fromTop, float height) {
    return {{r.min.x, r.max.y - fromTop - height}, {r.max.x, r.max.y - fromTop}};
}

AdRect Inset(const AdRect& r, float by) {
    return {r.min + by, r.max - by};
}

}  // namespace

void AdOverlayBuilder::Build(const AdDisplay& display, RenderFrame& f) {
    glm::vec2 screen(static_cast<float>(f.screenWidth), static_cast<float>(f.screenHeight));
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // A full-screen ad hides everything beneath it, the other overlays and the banners too.
    if (const AdOverlay* top = display.top()) {
        DrawOverlay(*top, f);
        return;
    }
    float density = AdDensity(screen);
    for (const PlacedBanner& b : LayoutBanners(display.visibleBanners(), screen, f.screenInsets))
        DrawBanner(b, density, f);
}

void AdOverlayBuilder::DrawOverlay(const AdOverlay& o, RenderFrame& f) {
    OverlayLayout l = LayoutOverlay({static_cast<float>(f.screenWidth), static_cast<float>(f.screenHeight)});
    float dp = l.density;
    Palette palette = PaletteOf(o.network);
    // Opaque and first, so it covers the UI already in the frame and lies under the rest of the
    // ad.
    Rect(l.screen, palette.background, f);

    // The "Test Ad" badge, level with the close control.
    AdRect badge{{l.screen.min.x + 12 * dp, l.close.min.y + 8 * dp},
                 {l.screen.min.x + 84 * dp, l.close.max.y - 8 * dp}};
    Rect(badge, kBadge, f);
    Text("Test Ad", badge, {.size = 13 * dp, .colour = kInk, .bold = true}, f);
    DrawClose(o, l.close, f);

    // The creative: the network's name on its colour, then the format and the ad unit.
    const AdRect& card = l.card;
    float h = card.size().y;
    Rect(card, kCard, f);
    // The bands are fractions of the card's height, chosen not to overlap. On a card 400 px high,
    // measured from the top, the header takes 0 to 120, the format 144 to 208, the ad unit 216 to
    // 256 and the note 320 to 368.
    AdRect header = Band(card, 0, h * 0.3f);
    Rect(header, palette.accent, f);
    Text(o.network, Inset(header, 8 * dp), {.size = 26 * dp, .colour = kWhite, .bold = true}, f);
    Text(AdFormatName(o.format), Band(card, h * 0.36f, h * 0.16f),
         {.size = 24 * dp, .colour = kInk, .bold = true}, f);
    Text("Ad unit " + o.adUnit, Band(card, h * 0.54f, h * 0.1f), {.size = 15 * dp, .colour = kGrey}, f);
    Text("This is a test ad.", Band(card, h * 0.8f, h * 0.12f), {.size = 14 * dp, .colour = kGrey}, f);

    // Below the card: how long until the reward, for formats that give one.
    if (o.rewardAfter > 0.0f) {
        // A strip 40 dp high, starting 8 dp under the card.
        AdRect below{{card.min.x, card.min.y - 48 * dp}, {card.max.x, card.min.y - 8 * dp}};
        // Uses the same tolerance as SecondsUntil, so the text changes to "Reward earned" just as
        // the countdown runs out.
        std::string reward =
            o.shownFor + 1e-4f >= o.rewardAfter
                ? std::string("Reward earned")
                : "Reward in " + std::to_string(SecondsUntil(o.rewardAfter, o.shownFor)) + " s";
        Text(reward, below, {.size = 18 * dp, .colour = kWhite, .bold = true}, f);
    }
}

void AdOverlayBuilder::DrawClose(const AdOverlay& o, const AdRect& box, RenderFrame& f) {
    float s = box.size().x;
    if (!o.closable()) {
        // The seconds left, where the close control will appear.
        Disc(box, {0, 0, 0, 0.45f}, f);
        Text(std::to_string(SecondsUntil(o.closableAfter, o.shownFor)), box,
             {.size = s * 0.45f, .colour = kWhite, .bold = true}, f);
        return;
    }
    Disc(box, {1, 1, 1, 0.92f}, f);
    glm::vec2 c = box.center();
    // Everything scales with the box's width: at 50 px the arms reach 10 px from the centre and
    // the strokes are 4 px thick. The 2 px floor takes over below 25 px.
    float arm = s * 0.2f, thickness = std::max(2.0f, s * 0.08f);
    Bar(c + glm::vec2(-arm, -arm), c + glm::vec2(arm, arm), thickness, kInk, f);
    Bar(c + glm::vec2(-arm, arm), c + glm::vec2(arm, -arm), thickness, kInk, f);
}

void AdOverlayBuilder::DrawBanner(const PlacedBanner& placed, float dp, RenderFrame& f) {
    const AdBanner& b = placed.banner;
    const AdRect& r = placed.rect;
    Palette palette = PaletteOf(b.network);
    Rect(r, palette.accent, f);
    // Covering all but the rim of the accent rectangle leaves a border, at least one pixel wide on
    // low-density screens.
    Rect(Inset(r, std::max(1.0f, 1.5f * dp)), kCard, f);
    float h = r.size().y;
    // A banner's height in dp decides how much it can say; an MREC has room for more than one line.
    float line = std::min(h * 0.3f, 18 * dp);
    // The two rows meet at the banner's middle. At dp 2, a banner 100 px high gets line = min(30,
    // 36) = 30, so each row is 33 px high; one 500 px high is capped at 36.
    AdRect upper{{r.min.x, r.center().y}, {r.max.x, r.center().y + line * 1.1f}};
    AdRect lower{{r.min.x, r.center().y - line * 1.1f}, {r.max.x, r.center().y}};
    Text("Test Ad · " + b.network, upper, {.size = line * 0.8f, .colour = kInk, .bold = true}, f);
    std::string size = std::to_string(b.width) + " x " + std::to_string(b.height);
    Text(std::string(AdFormatName(b.format)) + " " + size + " · " + b.adUnit, lower,
         {.size = line * 0.65f, .colour = kGrey}, f);
}

void AdOverlayBuilder::Quad(RenderFrame& f, const TextureImage* texture,
                            const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                            const glm::vec4& colour) {
    // The frame stores the texture's pointer, so the texture must outlive the frame's use of it.
    // The index is computed before push_back, which can invalidate the iterator; for a new texture
    // it equals the old size, the slot about to be filled.
    auto it = std::find(f.textures.begin(), f.textures.end(), texture);
    int index = static_cast<int>(it - f.textures.begin());
    if (it == f.textures.end()) f.textures.push_back(texture);
    // Only the last batch can be extended. Joining an earlier one with the same texture would
    // break both its contiguous index range and the stacking order.
    if (f.uiBatches.empty() || f.uiBatches.back().texture != index)
        f.uiBatches.push_back({index, static_cast<uint32_t>(f.uiIndices.size()), 0});
    // Indices count from the start of the frame's shared vertex array. With 8 vertices already
    // there, the two triangles are 8, 9, 10 and 8, 10, 11.
    auto base = static_cast<uint32_t>(f.uiVertices.size());
    for (int i = 0; i < 4; ++i)
        f.uiVertices.push_back({corners[i], uvs[i], colour});
    f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    f.uiBatches.back().indexCount += 6;
}

void AdOverlayBuilder::Solid(RenderFrame& f, const std::array<glm::vec2, 4>& corners,
                             const glm::vec4& colour) {
    // All four corners sample one point of the font atlas, which gives a flat fill and lets shapes
    // share a batch with text.
    glm::vec2 uv = fonts_.solidUv();
    Quad(f, &fonts_.atlas(), corners, {uv, uv, uv, uv}, colour);
}

void AdOverlayBuilder::Rect(const AdRect& r, const glm::vec4& colour, RenderFrame& f) {
    Solid(f, {r.min, glm::vec2(r.min.x, r.max.y), r.max, glm::vec2(r.max.x, r.min.y)}, colour);
}

void AdOverlayBuilder::Disc(const AdRect& r, const glm::vec4& colour, RenderFrame& f) {
    const TextureImage* circle = sprites_.Get("circle");
    // If there is no circle sprite, a plain square keeps the control visible.
    if (!circle) return Rect(r, colour, f);
    // Texture rows run down the image.
    Quad(f, circle, {r.min, glm::vec2(r.min.x, r.max.y), r.max, glm::vec2(r.max.x, r.min.y)},
         {glm::vec2(0, 1), glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1)}, colour);
}

void AdOverlayBuilder::Bar(glm::vec2 a, glm::vec2 b, float thickness, const glm::vec4& colour,
                           RenderFrame& f) {
    glm::vec2 d = b - a;
    // Avoids dividing by a zero length below.
    if (glm::length(d) < 1e-4f) return;
    // The perpendicular, scaled to half the thickness. From (0, 0) to (10, 0) with thickness 4, n
    // is (0, 2) and the corners run (0, -2), (0, 2), (10, 2), (10, -2).
    glm::vec2 n = glm::vec2(-d.y, d.x) / glm::length(d) * (thickness * 0.5f);
    Solid(f, {a - n, a + n, b + n, b - n}, colour);
}

void AdOverlayBuilder::Text(std::string_view text, const AdRect& box, const TextStyle& style,
                            RenderFrame& f) {
    TextLayoutSettings settings{
        .box = box.size(), .fontSize = style.size, .alignment = style.alignment, .wrap = true};
    TextLayout layout = LayoutText({TextRun{std::string(text), style.colour, style.bold}}, settings, fonts_);
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.size)));
    // Placed again when a later line grew the atlas or started it over, which moves the earlier ones.
    std::vector<PlacedGlyph> glyphs;
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t epoch = fonts_.atlasEpoch();
        glyphs.clear();
        for (const TextLine& line : layout.lines)
            for (const PlacedRun& run : line.runs)
                fonts_.Glyphs(run.text, style.size, run.bold, pixelSize, run.position, glyphs);
        if (epoch == fonts_.atlasEpoch()) break;
    }
    // Glyphs run from the box's top-left with y downwards; the screen's y runs up.
    auto at = [&](float x, float y) { return glm::vec2(box.min.x + x, box.max.y - y); };
    for (const PlacedGlyph& g : glyphs)
        Quad(f, &fonts_.atlas(),
             {at(g.min.x, g.max.y), at(g.min.x, g.min.y), at(g.max.x, g.min.y), at(g.max.x, g.max.y)},
             {glm::vec2(g.uvMin.x, g.uvMax.y), g.uvMin, glm::vec2(g.uvMax.x, g.uvMin.y), g.uvMax},
             style.colour);
}

}  // namespace fl
