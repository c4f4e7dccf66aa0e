// Where the test ads sit: scaled like the UI, inside the screen whatever its shape, the close control clear
// of the creative, banners at their edge without hiding one another.
#include <gtest/gtest.h>

#include "platform/ads/AdLayout.h"

namespace fl::test {
namespace {

// Shared edges count as inside, so a rectangle may lie flush against the screen's border.
bool Inside(const AdRect& inner, const AdRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}
// Strict comparisons: rectangles that merely share an edge don't overlap.
bool Overlap(const AdRect& a, const AdRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(AdLayout, OverlayFitsEveryScreenShape) {
    struct Case {
        glm::vec2 screen;
        float density;
    };
    // Portrait at half and full reference size, landscape, and a very small window.
    for (const Case& c : {Case{{540, 960}, 1.5f}, Case{{1080, 1920}, 3.0f}, Case{{1920, 1080}, 1.6875f},
                          Case{{120, 90}, 0.140625f}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        OverlayLayout l = LayoutOverlay(c.screen);
        // The expected values are 3 times the smaller of width / 1080 and height / 1920. For 1920
        // x 1080 the height decides: 3 * 0.5625 = 1.6875.
        EXPECT_FLOAT_EQ(l.density, c.density);
        EXPECT_TRUE(Inside(l.close, l.screen));
        EXPECT_TRUE(Inside(l.card, l.screen));
        EXPECT_FALSE(Overlap(l.card, l.close));
        // The y axis points up, so a centre above three quarters of the height is near the top.
        EXPECT_GT(l.close.center().x, c.screen.x * 0.75f) << "top-right";
        EXPECT_GT(l.close.center().y, c.screen.y * 0.75f);
        // In the tiny window above all, the card must not shrink to nothing or turn inside out.
        EXPECT_GT(l.card.size().x, 0);
        EXPECT_GT(l.card.size().y, 0);
    }
}

TEST(AdLayout, TheCloseControlAnswersOnlyOnceTheAdMayBeClosed) {
    glm::vec2 screen(540, 960);
    glm::vec2 close = LayoutOverlay(screen).close.center();
    AdOverlay ad;
    ad.closableAfter = 3.0f;
    ad.shownFor = 2.9f;
    // Too early, a press on the control counts as a press on the ad. The limit itself is enough:
    // 3.0 of 3.0 seconds closes.
    EXPECT_EQ(HitOverlay(ad, screen, close), OverlayPart::Ad);
    ad.shownFor = 3.0f;
    EXPECT_EQ(HitOverlay(ad, screen, close), OverlayPart::Close);
    EXPECT_EQ(HitOverlay(ad, screen, {20, 20}), OverlayPart::Ad);
    // A point off the screen belongs to no part, not even the ad that covers the screen.
    EXPECT_EQ(HitOverlay(ad, screen, {-5, 20}), OverlayPart::None);
}

TEST(AdLayout, BannersSitAtTheirEdgeCentredAndStackWithoutHidingEachOther) {
    auto banner = [](ScreenEdge edge, int w, int h) {
        AdBanner b;
        b.edge = edge;
        b.width = w;
        b.height = h;
        return b;
    };
    std::vector<PlacedBanner> placed =
        LayoutBanners({banner(ScreenEdge::Bottom, 320, 50), banner(ScreenEdge::Bottom, 300, 250),
                       banner(ScreenEdge::Top, 320, 50), banner(ScreenEdge::Top, 728, 90)},
                      {540, 960});
    ASSERT_EQ(placed.size(), 4u);
    // 1.5 pixels a dp.
    EXPECT_EQ(placed[0].rect.min, glm::vec2(30, 0));
    EXPECT_EQ(placed[0].rect.max, glm::vec2(510, 75));
    EXPECT_EQ(placed[1].rect.min, glm::vec2(45, 75)) << "stacked above the first";
    EXPECT_EQ(placed[1].rect.max, glm::vec2(495, 450));
    EXPECT_EQ(placed[2].rect.max, glm::vec2(510, 960));
    EXPECT_EQ(placed[3].rect.min, glm::vec2(0, 750)) << "a leaderboard narrowed to the screen";
    EXPECT_EQ(placed[3].rect.max, glm::vec2(540, 885));

    // Inside the insets (a home indicator, a status bar), sized by the safe part of the screen.
    placed = LayoutBanners({banner(ScreenEdge::Bottom, 320, 50), banner(ScreenEdge::Top, 320, 50)},
                           {540, 1020}, {40, 20, 0, 0});
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].rect.min, glm::vec2(30, 20));
    EXPECT_EQ(placed[0].rect.max, glm::vec2(510, 95));
    EXPECT_EQ(placed[1].rect.max, glm::vec2(510, 980));
}

}  // namespace
}  // namespace fl::test
