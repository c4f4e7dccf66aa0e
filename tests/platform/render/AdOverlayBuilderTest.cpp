// Drawing the test ads: over the UI already in the frame, a shown ad covering the screen (and the banners),
// banners inside their rectangles and only once loaded, and the frame builder adding them whenever the
// engine has ads.
#include <gtest/gtest.h>

#include "platform/ads/AdsService.h"
#include "platform/core/Engine.h"
#include "platform/render/AdOverlayBuilder.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/SpriteCache.h"

namespace fl::test {
namespace {

struct AdFrame {
    FontCache fonts;
    SpriteCache sprites;
    AdOverlayBuilder builder{fonts, sprites};
    AdDisplay display;
    RenderFrame frame;

    AdFrame() {
        frame.screenWidth = 540;
        frame.screenHeight = 960;
        // The game's UI: one quad, drawn before the ads.
        frame.textures.push_back(&fonts.atlas());
        frame.uiBatches.push_back({0, 0, 6});
        frame.uiVertices.resize(4);
        frame.uiIndices = {0, 1, 2, 0, 2, 3};
    }
    AdBanner Banner(bool loaded) {
        AdBanner b;
        b.network = "AdMob (test)";
        b.adUnit = "…8111";
        b.loaded = loaded;
        return b;
    }
    void ShowAd() {
        AdOverlay o;
        o.network = "AdMob (test)";
        o.adUnit = "…3712";
        display.ShowOverlay(o, {});
    }
    // The vertices the ads added.
    std::vector<UiVertex> Added() const { return {frame.uiVertices.begin() + 4, frame.uiVertices.end()}; }
    size_t Build() {
        builder.Build(display, frame);
        return frame.uiVertices.size() - 4;
    }
};

TEST(AdOverlayBuilder, AShownAdCoversTheScreenOverTheUiAndItsBanners) {
    AdFrame f;
    ASSERT_TRUE(f.fonts.ok());
    f.ShowAd();
    size_t alone = f.Build();
    ASSERT_GT(alone, 4u * 10) << "the backdrop, the card and the texts";
    std::vector<UiVertex> added = f.Added();
    // The first quad is an opaque backdrop over the whole screen.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 4; ++i) {
        lo = glm::min(lo, added[i].position);
        hi = glm::max(hi, added[i].position);
        EXPECT_EQ(added[i].color.a, 1.0f);
    }
    EXPECT_EQ(lo, glm::vec2(0, 0));
    EXPECT_EQ(hi, glm::vec2(540, 960));
    EXPECT_EQ(f.frame.uiIndices.size(), 6 + alone / 4 * 6);
    EXPECT_EQ(std::vector<uint32_t>(f.frame.uiIndices.begin(), f.frame.uiIndices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}))
        << "the game's UI is left as it was, and drawn first";

    AdFrame withBanner;
    withBanner.display.AddBanner(withBanner.Banner(true));
    withBanner.ShowAd();
    EXPECT_EQ(withBanner.Build(), alone) << "the banner is hidden under the ad";
}

TEST(AdOverlayBuilder, BannersAreDrawnInsideTheirPlaceOnceLoaded) {
    AdFrame f;
    f.display.AddBanner(f.Banner(false));
    EXPECT_EQ(f.Build(), 0u) << "nothing until it is loaded";
    f.display.AddBanner(f.Banner(true));
    ASSERT_GT(f.Build(), 4u * 2) << "its box and its text";
    AdRect place = LayoutBanners(f.display.visibleBanners(), {540, 960})[0].rect;
    for (const UiVertex& v : f.Added())
        EXPECT_TRUE(place.Contains(v.position)) << v.position.x << ", " << v.position.y;
}

TEST(AdOverlayBuilder, TheFrameBuilderDrawsTheAdsOfItsEngine) {
    FontCache fonts;
    SpriteCache sprites;
    FrameBuilder builder(fonts, sprites);
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    RenderFrame frame;
    builder.Build(engine, frame);
    EXPECT_TRUE(frame.uiVertices.empty()) << "no ads service, no ads";
    AdOverlay o;
    AdsService::Of(engine).display().ShowOverlay(o, {});
    builder.Build(engine, frame);
    EXPECT_FALSE(frame.uiVertices.empty());
}

}  // namespace
}  // namespace fl::test
