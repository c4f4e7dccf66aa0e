#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/FontCache.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/UiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

// A 540 x 960 screen: the 1080 x 1920 canvas is drawn at half size.
struct UiScene {
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    RectTransform* canvas;
    FontCache fonts;
    SpriteCache sprites;
    UiBuilder builder{fonts, sprites};

    UiScene() {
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
    RenderFrame Build() {
        for (Canvas* c : engine.FindObjectsOfType<Canvas>())
            c->UpdateLayout();
        RenderFrame f;
        builder.Build(engine, f);
        return f;
    }
};

glm::vec2 MinCorner(const RenderFrame& f, size_t first, size_t count) {
    glm::vec2 m(1e9f);
    for (size_t i = first; i < first + count; ++i)
        m = glm::min(m, f.uiVertices[i].position);
    return m;
}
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
    EXPECT_GT(w, 40 * 2.5f);
    EXPECT_LT(w, 40 * 6.0f);
    EXPECT_NEAR(fonts.Advance("Flingdom", 80, false), 2 * w, 1e-3f);
    EXPECT_GT(fonts.Advance("Flingdom", 40, true), w);
    EXPECT_GT(fonts.Advance("WW", 40, false), fonts.Advance("ii", 40, false));
    EXPECT_GT(fonts.LineHeight(40), 40);
    EXPECT_GT(fonts.Ascent(40), 25);
    std::vector<PlacedGlyph> glyphs;
    fonts.Glyphs("a b", 40, false, 20, {10, 0}, glyphs);
    ASSERT_EQ(glyphs.size(), 2u) << "a space adds no glyph";
    EXPECT_NEAR(glyphs[0].min.x, 10, 2);
    EXPECT_GT(glyphs[1].min.x, glyphs[0].max.x);
}

TEST(FontCache, MissingFontIsReportedAndLayoutStillWorks) {
    FontCache fonts(
        FontSettings{.regularPath = "/nonexistent/font.ttf", .boldPath = "/nonexistent/bold.ttf"});
    EXPECT_FALSE(fonts.ok());
    EXPECT_GT(fonts.Advance("abc", 20, false), 0);
    std::vector<PlacedGlyph> glyphs;
    fonts.Glyphs("abc", 20, false, 20, {}, glyphs);
    EXPECT_TRUE(glyphs.empty());
}

TEST(NextCodePoint, DecodesUtf8AndReplacesBrokenBytes) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82";
    size_t i = 0;
    std::vector<uint32_t> got;
    while (i < text.size())
        got.push_back(NextCodePoint(text, i));
    EXPECT_EQ(got, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(UiBuilder, LabelsAndPanelsShareOneBatchAndStillTextIsNotLaidOutAgain) {
    UiScene s;
    auto* panel = s.Add<Graphic>("Panel", {600, 400});
    panel->SetColor({0, 0, 0, 0.5f});
    auto* label = s.Add<Label>("Title", {600, 100}, &panel->gameObject());
    label->SetText("Level <color=red>1</color> <b>won</b>");
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiBatches.size(), 1u);
    EXPECT_EQ(f.stats.labels, 1);
    EXPECT_EQ(s.builder.labelsLaidOut(), 1);
    // The panel: 600 x 400 canvas units at half scale, centred on the screen.
    EXPECT_EQ(MinCorner(f, 0, 4), glm::vec2(120, 380));
    EXPECT_EQ(MaxCorner(f, 0, 4), glm::vec2(420, 580));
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
    label->SetText("Level 1");
    f = s.Build();
    EXPECT_EQ(s.builder.labelsLaidOut(), 1);
    EXPECT_EQ(s.fonts.rasterised(), rasterised) << "every glyph of it was already in the atlas";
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
    EXPECT_FLOAT_EQ(f.uiVertices[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(f.uiVertices.back().color.a, 0.5f) << "a tagged run keeps its own alpha under the group";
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
    EXPECT_FLOAT_EQ(MinCorner(f, 0, 4).x, 170) << "from the left edge";

    bar->SetFillMethod(Image::FillMethod::Vertical);
    f = s.Build();
    EXPECT_FLOAT_EQ(MaxCorner(f, 0, 4).y - MinCorner(f, 0, 4).y, 12.5f);

    bar->SetFillMethod(Image::FillMethod::Radial360);
    bar->SetFillAmount(0.5f);
    f = s.Build();
    // Half a pie from the top, clockwise: the right half of the box.
    EXPECT_FLOAT_EQ(MinCorner(f, 0, f.uiVertices.size()).x, 270);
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
    EXPECT_EQ(f.uiBatches[0].texture, 1);
    EXPECT_EQ(f.textures[1]->width, 128);
    EXPECT_EQ(f.uiBatches[1].texture, 0);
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
    EXPECT_EQ(f.uiVertices[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(f.uiVertices[4].color, glm::vec4(0, 0, 1, 1));
}

}  // namespace
}  // namespace fl::test
