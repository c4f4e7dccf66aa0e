#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/FontCache.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/UiBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace fl::test {
namespace {

// A 540 x 960 screen: the 1080 x 1920 canvas is drawn at half size.
struct UiScene {
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    RectTransform* canvas;
    FontCache fonts;
    SpriteCache sprites;
    // Declared after the two caches because members are constructed in order and the builder is
    // given both.
    UiBuilder builder{fonts, sprites};

    explicit UiScene(FontSettings fontSettings = {}) : fonts(std::move(fontSettings)) {
        GameObject* go = CreateUiObject(engine, "Canvas");
        go->AddComponent<Canvas>();
        canvas = static_cast<RectTransform*>(&go->transform());
    }
    template <class T>
    T* Add(const char* name, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* go = CreateUiObject(engine, name, parent ? &parent->transform() : canvas);
        static_cast<RectTransform&>(go->transform()).SetSizeDelta(size);
        return go->AddComponent<T>();
    }
    RenderFrame Build(bool recordLabels = false) {
        for (Canvas* c : engine.FindObjectsOfType<Canvas>())
            c->UpdateLayout();
        RenderFrame f;
        f.recordLabels = recordLabels;
        builder.Build(engine, f);
        return f;
    }
};

// Smallest x and y over a range of vertices, each axis taken separately. The huge start value is
// replaced by the first vertex; an empty range returns it unchanged.
glm::vec2 MinCorner(const RenderFrame& f, size_t first, size_t count) {
    glm::vec2 m(1e9f);
    for (size_t i = first; i < first + count; ++i)
        m = glm::min(m, f.uiVertices[i].position);
    return m;
}
// The opposite corner, found the same way; the difference of the two gives the drawn size.
glm::vec2 MaxCorner(const RenderFrame& f, size_t first, size_t count) {
    glm::vec2 m(-1e9f);
    for (size_t i = first; i < first + count; ++i)
        m = glm::max(m, f.uiVertices[i].position);
    return m;
}

TEST(FontCache, MetricsComeFromTheFontAndScaleWithSize) {
    FontCache fonts;
    ASSERT_TRUE(fonts.ok());
    float w = fonts.Advance("Flingdom", 40, false);
    // Eight letters at size 40 must take between 100 and 240 units: loose enough for different
    // fonts, tight enough to catch a wrong scale.
    EXPECT_GT(w, 40 * 2.5f);
    EXPECT_LT(w, 40 * 6.0f);
    EXPECT_NEAR(fonts.Advance("Flingdom", 80, false), 2 * w, 1e-3f);
    EXPECT_GT(fonts.Advance("Flingdom", 40, true), w);
    EXPECT_GT(fonts.Advance("WW", 40, false), fonts.Advance("ii", 40, false));
    EXPECT_GT(fonts.LineHeight(40), 40);
    EXPECT_GT(fonts.Ascent(40), 25);
    std::vector<PlacedGlyph> glyphs;
    // The layout size of 40 is separate from the 20 pixels at which the glyphs are drawn into the
    // atlas, as on a half-size screen.
    fonts.Glyphs("a b", 40, false, 20, {10, 0}, glyphs);
    ASSERT_EQ(glyphs.size(), 2u) << "a space adds no glyph";
    // The tolerance leaves room for the small gap a font puts between the pen position and the
    // ink.
    EXPECT_NEAR(glyphs[0].min.x, 10, 2);
    EXPECT_GT(glyphs[1].min.x, glyphs[0].max.x);
}

TEST(FontCache, MissingFontIsReportedAndLayoutStillWorks) {
    FontCache fonts(
        FontSettings{.regularPath = "/nonexistent/font.ttf", .boldPath = "/nonexistent/bold.ttf"});
    EXPECT_FALSE(fonts.ok());
    // Without a font the width is still above zero, so text keeps taking up space although no
    // glyph is placed.
    EXPECT_GT(fonts.Advance("abc", 20, false), 0);
    std::vector<PlacedGlyph> glyphs;
    fonts.Glyphs("abc", 20, false, 20, {}, glyphs);
    EXPECT_TRUE(glyphs.empty());
}

// The atlas starts small and doubles as glyphs come; a glyph keeps its pixels when it grows, and only a
// full atlas at its largest starts over.
TEST(FontCache, TheAtlasGrowsKeepingItsGlyphsAndStartsOverOnlyAtItsLargest) {
    // Doubling from 64 to a largest size of 256 leaves two growth steps, 128 and 256, so a few
    // lines of text reach the limit.
    FontCache fonts(FontSettings{.atlasSize = 256, .firstAtlasSize = 64});
    ASSERT_TRUE(fonts.ok());
    auto place = [&](const char* text, int pixels) {
        std::vector<PlacedGlyph> glyphs;
        fonts.Glyphs(text, static_cast<float>(pixels), false, pixels, {}, glyphs);
        return glyphs;
    };
    // Copies a glyph's pixels out of the atlas, row by row, one byte each. Coordinates are scaled
    // back by the atlas width, which serves for both axes because the atlas is square, and rounded
    // since they are fractions. It must run before the atlas grows again, as the coordinates are
    // relative to the current size.
    auto pixelsOf = [&](const PlacedGlyph& g) {
        const TextureImage& a = fonts.atlas();
        int x0 = static_cast<int>(std::lround(g.uvMin.x * static_cast<float>(a.width)));
        int y0 = static_cast<int>(std::lround(g.uvMin.y * static_cast<float>(a.width)));
        int x1 = static_cast<int>(std::lround(g.uvMax.x * static_cast<float>(a.width)));
        int y1 = static_cast<int>(std::lround(g.uvMax.y * static_cast<float>(a.width)));
        std::vector<uint8_t> out;
        for (int y = y0; y < y1; ++y)
            out.insert(out.end(), a.pixels + y * a.width + x0, a.pixels + y * a.width + x1);
        return out;
    };
    ASSERT_EQ(fonts.atlas().width, 64);
    std::vector<PlacedGlyph> first = place("Q", 20);
    ASSERT_EQ(first.size(), 1u);
    std::vector<uint8_t> drawn = pixelsOf(first[0]);
    uint64_t epoch = fonts.atlasEpoch();

    // A line whose glyphs do not fit: every one of them is placed in the grown atlas.
    std::vector<PlacedGlyph> line = place("ABCDEFGHIJKLMNOP", 24);
    EXPECT_GT(fonts.atlas().width, 64);
    EXPECT_EQ(fonts.atlas().height, fonts.atlas().width);
    EXPECT_NE(fonts.atlasEpoch(), epoch) << "texture coordinates placed before are stale";
    for (const PlacedGlyph& g : line)
        EXPECT_LE(g.uvMax.x, 1.0f);
    std::vector<PlacedGlyph> again = place("Q", 20);
    EXPECT_EQ(pixelsOf(again[0]), drawn) << "the glyph kept its pixels";
    // The glyph stays at the same pixel while its fraction shrinks: pixel 16 is 0.25 of a 64-wide
    // atlas but 0.125 of a 128-wide one.
    EXPECT_NEAR(again[0].uvMin.x * static_cast<float>(fonts.atlas().width), first[0].uvMin.x * 64.0f, 1e-3f);

    // Filled past its largest, it starts over at that size.
    for (int size = 30; fonts.atlas().width < 256 && size < 200; size += 4)
        place("abcdefghijklmnopqrstuvwxyz", size);
    EXPECT_EQ(fonts.atlas().width, 256);
    // Read again because growing has changed it since the first reading.
    epoch = fonts.atlasEpoch();
    // Each new size adds fresh glyphs until no room is left. The width is already at its largest,
    // so a new epoch here can't come from growth. The limit of 200 ends the loop if that never
    // happens.
    for (int size = 60; fonts.atlasEpoch() == epoch && size < 200; size += 4)
        place("abcdefghijklmnopqrstuvwxyz", size);
    EXPECT_NE(fonts.atlasEpoch(), epoch) << "it started over";
    EXPECT_EQ(fonts.atlas().width, 256);
}

TEST(NextCodePoint, DecodesUtf8AndReplacesBrokenBytes) {
    // Valid sequences of one to four bytes come first, then a byte that can't start one, then a
    // three-byte sequence cut off after two.
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82";
    size_t i = 0;
    std::vector<uint32_t> got;
    while (i < text.size())
        got.push_back(NextCodePoint(text, i));
    // The cut-off sequence gives two replacement characters, one for each byte, so decoding moves
    // on a single byte after an error and the loop above ends.
    EXPECT_EQ(got, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(UiBuilder, LabelsAndPanelsShareOneBatchAndStillTextIsNotLaidOutAgain) {
    UiScene s;
    auto* panel = s.Add<Graphic>("Panel", {600, 400});
    panel->SetColor({0, 0, 0, 0.5f});
    auto* label = s.Add<Label>("Title", {600, 100}, &panel->gameObject());
    label->SetText("Level <color=red>1</color> <b>won</b>");
    RenderFrame f = s.Build();
    // Plain colour and glyphs draw from the same texture, so nothing forces a break between the
    // panel and its text.
    ASSERT_EQ(f.uiBatches.size(), 1u);
    EXPECT_EQ(f.stats.labels, 1);
    EXPECT_EQ(s.builder.labelsLaidOut(), 1);
    // The panel: 600 x 400 canvas units at half scale, centred on the screen.
    EXPECT_EQ(MinCorner(f, 0, 4), glm::vec2(120, 380));
    // 300 x 200 pixels around (270, 480) run from (120, 380) to (420, 580).
    EXPECT_EQ(MaxCorner(f, 0, 4), glm::vec2(420, 580));
    // The panel's quad takes the first four vertices and each glyph four more. Spaces and tags add
    // none, which leaves the nine characters of "Level1won".
    size_t glyphs = (f.uiVertices.size() - 4) / 4;
    EXPECT_EQ(glyphs, std::string("Level1won").size());
    bool red = false;
    for (size_t i = 4; i < f.uiVertices.size(); ++i)
        red |= f.uiVertices[i].color == glm::vec4(1, 0, 0, 1);
    EXPECT_TRUE(red) << "the colour tag's run";

    uint64_t rasterised = s.fonts.rasterised();
    uint64_t atlasVersion = s.fonts.atlas().version;
    f = s.Build();
    EXPECT_EQ(s.builder.labelsLaidOut(), 0);
    EXPECT_EQ(s.fonts.rasterised(), rasterised);
    EXPECT_EQ(s.fonts.atlas().version, atlasVersion) << "nothing to upload";
    // New text has to be laid out again, but its letters were drawn before at this size. The 1 was
    // red then, and it can still be reused because colour is kept in the vertices and not in the
    // atlas.
    label->SetText("Level 1");
    f = s.Build();
    EXPECT_EQ(s.builder.labelsLaidOut(), 1);
    EXPECT_EQ(s.fonts.rasterised(), rasterised) << "every glyph of it was already in the atlas";
}

// A label whose glyphs grow the atlas, drawn after one whose glyphs were already in it: the frame still
// shows both where they are in the atlas it uploads, and the next frame draws the same.
TEST(UiBuilder, AFrameWhoseTextGrowsTheAtlasDrawsEveryLabelFromTheGrownAtlas) {
    UiScene s;
    auto* small = s.Add<Label>("Small", {600, 100});
    small->SetText("Coins");
    // Puts the small label's glyphs in the atlas first, so that in the next build they are placed
    // before the large text makes it grow.
    s.Build();
    auto* large = s.Add<Label>("Large", {1000, 900});
    large->SetText("WMQ@#%&ABCDEFGHIJKLNOPRSTUVXYZ");
    // Size 260 comes to 130 pixels a glyph on this screen.
    large->SetFontSize(260);
    large->SetWrap(true);
    int width = s.fonts.atlas().width;
    RenderFrame grown = s.Build(true);
    ASSERT_GT(s.fonts.atlas().width, width) << "the large text must grow the atlas for this test";
    ASSERT_EQ(grown.drawnLabels.size(), 2u) << "each label recorded once, though the UI was built twice";
    EXPECT_EQ(grown.drawnGlyphs.size(), grown.drawnLabels[0].glyphCount + grown.drawnLabels[1].glyphCount);
    // Nothing grows in this build, so its coordinates belong to the settled atlas and can serve as
    // the reference for the frame before.
    RenderFrame next = s.Build();
    ASSERT_EQ(grown.uiVertices.size(), next.uiVertices.size());
    for (size_t i = 0; i < grown.uiVertices.size(); ++i)
        EXPECT_EQ(grown.uiVertices[i].uv, next.uiVertices[i].uv) << "vertex " << i;
}

// One label whose later lines grow the atlas: the lines placed before the growth are placed again in the
// grown atlas, in the same frame. Each glyph then samples the same bitmap as in an atlas that was large
// from the start.
TEST(UiBuilder, ALabelWhoseLastLineGrowsTheAtlasDrawsItsFirstLinesFromTheGrownAtlas) {
    auto build = [](UiScene& s) {
        s.Build();
        auto* label = s.Add<Label>("Objective", {1000, 1800});
        label->SetText("Merge\nWMQ@#%&ABCDEFGHIJKLNOPRSTUVXYZ");
        label->SetFontSize(200);
        label->SetWrap(true);
        return s.Build();
    };
    // The texels each glyph quad samples.
    auto sampled = [](const RenderFrame& f, const TextureImage& a) {
        std::vector<std::vector<uint8_t>> out;
        for (size_t q = 0; q + 3 < f.uiVertices.size(); q += 4) {
            glm::vec2 lo = glm::min(f.uiVertices[q].uv, f.uiVertices[q + 2].uv) * float(a.width);
            glm::vec2 hi = glm::max(f.uiVertices[q].uv, f.uiVertices[q + 2].uv) * float(a.width);
            std::vector<uint8_t> texels;
            for (int y = int(std::lround(lo.y)); y < int(std::lround(hi.y)); ++y)
                for (int x = int(std::lround(lo.x)); x < int(std::lround(hi.x)); ++x)
                    texels.push_back(x < a.width && y < a.height ? a.pixels[y * a.width + x] : 0);
            out.push_back(std::move(texels));
        }
        return out;
    };
    UiScene growing;
    int width = growing.fonts.atlas().width;
    RenderFrame grown = build(growing);
    ASSERT_GT(growing.fonts.atlas().width, width) << "the last line must grow the atlas for this test";
    UiScene roomy(FontSettings{.firstAtlasSize = 2048});
    RenderFrame roomyFrame = build(roomy);
    ASSERT_EQ(roomy.fonts.atlasEpoch(), 1u) << "the roomy atlas never grew";
    std::vector<std::vector<uint8_t>> got = sampled(grown, growing.fonts.atlas());
    std::vector<std::vector<uint8_t>> want = sampled(roomyFrame, roomy.fonts.atlas());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == want[i]) << "glyph quad " << i << " samples another part of the atlas";
}

TEST(UiBuilder, CanvasGroupAlphaMultipliesAndZeroHides) {
    UiScene s;
    auto* panel = s.Add<Graphic>("Panel", {100, 100});
    panel->SetColor({1, 1, 1, 0.8f});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    auto* label = s.Add<Label>("Text", {300, 100}, &panel->gameObject());
    label->SetText("<color=#00FF00>go</color>");
    RenderFrame f = s.Build();
    // 0.8 from the panel times 0.5 from the group.
    EXPECT_FLOAT_EQ(f.uiVertices[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(f.uiVertices.back().color.a, 0.5f) << "a tagged run keeps its own alpha under the group";
    // A hidden group produces no vertices at all, not quads with zero alpha.
    group->SetAlpha(0);
    EXPECT_TRUE(s.Build().uiVertices.empty());
}

TEST(UiBuilder, FilledImagesShowTheirFraction) {
    UiScene s;
    auto* bar = s.Add<Image>("Bar", {400, 100});
    bar->SetType(Image::Type::Filled);
    bar->SetFillAmount(0.25f);
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 4u);
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, 4).x - MinCorner(f, 0, 4).x, 50) << "a quarter of 200 pixels";
    // The bar is 200 pixels wide around x = 270, so its left edge is at 170.
    EXPECT_FLOAT_EQ(MinCorner(f, 0, 4).x, 170) << "from the left edge";
    // With a sliced sprite the shown part is a rounded bar of its own: corners at their size, not squashed.
    bar->SetSprite("rounded");
    bar->SetSliceSize(40);
    f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 16u);
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, 16).x - MinCorner(f, 0, 16).x, 50);
    // The shown part is 50 pixels wide, more than two 20-pixel corners, so they keep their full
    // size.
    EXPECT_FLOAT_EQ(f.uiVertices[1].position.x - f.uiVertices[0].position.x, 20);
    // Back to a plain quad, so that the vertical fill below is again four vertices.
    bar->SetSprite("");

    bar->SetFillMethod(Image::FillMethod::Vertical);
    f = s.Build();
    // The bar is 50 pixels high, and a quarter of that is 12.5.
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, 4).y - MinCorner(f, 0, 4).y, 12.5f);

    bar->SetFillMethod(Image::FillMethod::Radial360);
    bar->SetFillAmount(0.5f);
    f = s.Build();
    // Half a pie from the top, clockwise: the right half of the box.
    EXPECT_FLOAT_EQ(MinCorner(f, 0, f.uiVertices.size()).x, 270);
    // Measured over all vertices, since a pie isn't a single quad. The right half runs from the
    // centre at 270 to the edge at 370.
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, f.uiVertices.size()).x, 370);
    bar->SetFillClockwise(false);
    f = s.Build();
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, f.uiVertices.size()).x, 270);
    bar->SetFillAmount(0);
    EXPECT_TRUE(s.Build().uiVertices.empty());
}

TEST(UiBuilder, SpritesGetTheirOwnTextureAndUnknownOnesDrawPlainColour) {
    UiScene s;
    s.Add<Image>("Coin", {100, 100})->SetSprite("circle");
    s.Add<Image>("Missing", {100, 100})->SetSprite("no-such-sprite");
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiBatches.size(), 2u);
    // Texture 1 holds the first sprite drawn; texture 0 is the one plain colour uses, so the
    // missing sprite falls back to it.
    EXPECT_EQ(f.uiBatches[0].texture, 1);
    EXPECT_EQ(f.textures[1]->width, 128);
    EXPECT_EQ(f.uiBatches[1].texture, 0);

    // A named fallback stands in for a missing sprite, in its own colour.
    auto* icon = s.Add<Image>("Icon", {100, 100});
    icon->SetSprite("no-such-picture");
    icon->SetColor({1, 1, 1, 0.5f});
    icon->SetFallback("circle", {1, 0, 0, 1});
    f = s.Build();
    // The icon shares the coin's texture but still gets a batch of its own: joining them would
    // move it ahead of the quad drawn in between.
    ASSERT_EQ(f.uiBatches.size(), 3u);
    EXPECT_EQ(f.uiBatches[2].texture, 1) << "the circle's texture";
    // Red comes from the fallback, while its alpha of 1 is multiplied by the icon's 0.5.
    EXPECT_EQ(f.uiVertices.back().color, glm::vec4(1, 0, 0, 0.5f));
}

TEST(UiBuilder, CanvasesDrawInSortingOrder) {
    UiScene s;
    GameObject* top = CreateUiObject(s.engine, "Overlay");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    GameObject* box = CreateUiObject(s.engine, "Front", &top->transform());
    box->AddComponent<Graphic>()->SetColor({0, 0, 1, 1});
    s.canvas->gameObject().GetComponent<Canvas>()->SetSortingOrder(1);
    s.Add<Graphic>("Back", {100, 100})->SetColor({1, 0, 0, 1});
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 8u);
    // The canvas with order 1 fills vertices 0 to 3 and the one with order 5 follows, so the
    // higher order is painted on top.
    EXPECT_EQ(f.uiVertices[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(f.uiVertices[4].color, glm::vec4(0, 0, 1, 1));
}

TEST(UiBuilder, SlicedImagesKeepTheirCornersAtAnySize) {
    UiScene s;
    auto* panel = s.Add<Image>("Panel", {400, 100});
    panel->SetSprite("rounded");
    panel->SetType(Image::Type::Sliced);
    panel->SetSliceSize(40);
    RenderFrame f = s.Build();
    // The vertices run row by row: 0 to 3 are the first row, and 4 begins the second.
    ASSERT_EQ(f.uiVertices.size(), 16u) << "a 4 x 4 grid";
    const TextureImage* sprite = f.textures[f.uiBatches[0].texture];
    // The border as a fraction of the texture, which is where the inner grid lines must sample so
    // that the corners of the picture aren't stretched.
    float bu = static_cast<float>(sprite->sliceBorder) / static_cast<float>(sprite->width);
    // Half-size screen: the 40-unit corner is 20 pixels wide and tall whatever the panel's size.
    EXPECT_FLOAT_EQ(f.uiVertices[1].position.x - f.uiVertices[0].position.x, 20);
    EXPECT_FLOAT_EQ(f.uiVertices[3].position.x - f.uiVertices[2].position.x, 20);
    EXPECT_FLOAT_EQ(f.uiVertices[4].position.y - f.uiVertices[0].position.y, 20);
    EXPECT_FLOAT_EQ(f.uiVertices[1].uv.x, bu);
    EXPECT_FLOAT_EQ(f.uiVertices[2].uv.x, 1 - bu);
    // Smaller than two borders: the corners meet in the middle instead of overlapping.
    static_cast<RectTransform&>(panel->transform()).SetSizeDelta({60, 200});
    f = s.Build();
    EXPECT_FLOAT_EQ(f.uiVertices[1].position.x, f.uiVertices[2].position.x);
    // The panel is now 30 pixels wide, so each corner is cut from 20 to 15. The height has room
    // for 20 but uses 15 too, which keeps the corners round.
    EXPECT_FLOAT_EQ(f.uiVertices[4].position.y - f.uiVertices[0].position.y, 15);
    // A sprite with no border, or none at all, is one quad.
    panel->SetSprite("circle");
    EXPECT_EQ(s.Build().uiVertices.size(), 4u);
    panel->SetSprite("");
    EXPECT_EQ(s.Build().uiVertices.size(), 4u);
}

TEST(UiBuilder, DrawnSpritesHaveTheirShapes) {
    SpriteCache sprites;
    // Reads the alpha of the texel under a position from 0 to 1. The clamp is for 1.0 itself,
    // which would land one past the end: 128 becomes 127 in a sprite 128 wide. Texels take four
    // bytes, with alpha last.
    auto alpha = [&](const char* name, float u, float v) {
        const TextureImage* t = sprites.Get(name);
        int x = std::min(t->width - 1, static_cast<int>(u * static_cast<float>(t->width)));
        int y = std::min(t->height - 1, static_cast<int>(v * static_cast<float>(t->height)));
        return t->pixels[static_cast<size_t>((y * t->width + x) * 4 + 3)];
    };
    // "opaque" means an alpha above 200; false accepts anything up to that, so partly clear texels
    // count as well.
    struct Case {
        const char* name;
        float u, v;
        bool opaque;
    } cases[] = {
        {"rounded", 0.5f, 0.5f, true},   {"rounded", 0.0f, 0.0f, false},  {"rounded", 0.5f, 0.02f, true},
        {"shadow", 0.5f, 0.5f, true},    {"shadow", 0.0f, 0.5f, false},   {"edge_glow", 0.5f, 0.5f, false},
        {"edge_glow", 0.0f, 0.5f, true}, {"coin", 0.5f, 0.5f, true},      {"coin", 0.0f, 0.0f, false},
        {"gradient", 0.5f, 0.0f, true},  {"gradient", 0.5f, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alpha(c.name, c.u, c.v) > 200, c.opaque) << c.name << " at " << c.u << ", " << c.v;
    // A border above zero marks a sprite that can be sliced; zero makes it draw as one quad.
    EXPECT_GT(sprites.Get("rounded")->sliceBorder, 0);
    EXPECT_EQ(sprites.Get("circle")->sliceBorder, 0);
}

TEST(UiBuilder, ShadowsDrawFirstAndOffset) {
    UiScene s;
    auto* label = s.Add<Label>("Text", {300, 100});
    label->SetText("Hi");
    auto* shadow = label->gameObject().AddComponent<Shadow>();
    shadow->offset = {4, -8};
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 16u) << "each glyph twice";
    EXPECT_EQ(glm::vec3(f.uiVertices[0].color), glm::vec3(0)) << "the shadow comes first";
    // Two glyphs of shadow fill vertices 0 to 7, so vertex 8 is the same corner of the same glyph
    // as vertex 0, and their difference is the offset in pixels.
    EXPECT_EQ(f.uiVertices[8].color, glm::vec4(1));
    EXPECT_FLOAT_EQ(f.uiVertices[0].position.x - f.uiVertices[8].position.x, 2);
    EXPECT_FLOAT_EQ(f.uiVertices[0].position.y - f.uiVertices[8].position.y, -4);

    // A soft shadow under an image: the blurred box, larger than the image, then the image.
    label->gameObject().SetActive(false);
    auto* panel = s.Add<Image>("Panel", {200, 200});
    panel->SetColor({1, 1, 1, 0.5f});
    Shadow* soft = panel->gameObject().AddComponent<Shadow>();
    soft->offset = {0, 0};
    soft->softness = 20;
    f = s.Build();
    ASSERT_EQ(f.uiBatches.size(), 2u);
    // The image is the last quad; everything before it belongs to the shadow.
    size_t shadowVertices = f.uiVertices.size() - 4;
    // The image is 100 pixels wide and the softness of 20 units adds 10 on each side.
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, shadowVertices).x - MinCorner(f, 0, shadowVertices).x, 120);
    // A shadow whose colour is left unset has an alpha of 0.35, and the panel's 0.5 scales it to
    // 0.175.
    EXPECT_FLOAT_EQ(f.uiVertices[0].color.a, 0.35f * 0.5f) << "the shadow fades with its graphic";
}

TEST(UiBuilder, ButtonImagesShowPressedAndUnusable) {
    UiScene s;
    auto* image = s.Add<Image>("Button", {100, 100});
    image->SetColor({1, 0.5f, 0, 1});
    auto* button = image->gameObject().AddComponent<Button>();
    glm::vec4 normal = s.Build().uiVertices[0].color;
    EXPECT_EQ(normal, image->color());
    button->OnPointerDown({0, 0});
    glm::vec4 pressed = s.Build().uiVertices[0].color;
    EXPECT_LT(pressed.r, normal.r);
    EXPECT_EQ(pressed.a, 1);
    // Released before the button is disabled, so the next colour shows the disabled state alone.
    button->OnPointerUp({0, 0});
    button->SetInteractable(false);
    glm::vec4 off = s.Build().uiVertices[0].color;
    // The gap between red and blue measures how colourful the image is: 1 for this orange, smaller
    // as the channels draw together towards grey.
    EXPECT_LT(off.r - off.b, normal.r - normal.b) << "greyed";
    // A button that shows itself through another graphic leaves this image alone.
    auto* other = s.Add<Graphic>("Other", {10, 10});
    // The button is still disabled here, so the image returns to its own colour because it is no
    // longer the target.
    button->SetTargetGraphic(other);
    EXPECT_EQ(s.Build().uiVertices[0].color, image->color());
}

}  // namespace
}  // namespace fl::test
