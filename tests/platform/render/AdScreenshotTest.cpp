// Checks the picture of a shown interstitial that the window ad test wrote (ctest runs the AdScene script
// in the window under a virtual display first and passes the file in FL_AD_SCREENSHOT); skipped when there is
// none.
#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/vec3.hpp>

#include "platform/ads/AdLayout.h"
#include "support/Picture.h"

namespace fl::test {
namespace {

TEST(AdScreenshot, TheInterstitialCoversTheGameWithItsCardAndCloseControl) {
    const char* path = std::getenv("FL_AD_SCREENSHOT");
    if (!path) GTEST_SKIP() << "no screenshot to check";
    Picture picture = LoadPicture(path);
    ASSERT_TRUE(picture.px) << "cannot read " << path;
    ASSERT_EQ(picture.w, 540);
    ASSERT_EQ(picture.h, 960);
    // Screen points have their origin at the bottom-left; the picture's rows run from the top.
    auto at = [&](glm::vec2 p) {
        const stbi_uc* c = picture.at(static_cast<int>(p.x), picture.h - 1 - static_cast<int>(p.y));
        return glm::ivec3(c[0], c[1], c[2]);
    };
    OverlayLayout l = LayoutOverlay({540, 960});
    glm::ivec3 backdrop = at({10, 10});
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 150) << "the dark backdrop, not the scene";
    // The scene's green button lies under the card's lower half: the card is drawn there instead.
    glm::ivec3 card = at({l.card.min.x + 10, l.card.min.y + 10});
    EXPECT_GT(card.r, 220);
    EXPECT_GT(card.g, 220);
    glm::ivec3 header = at({l.card.min.x + 10, l.card.max.y - 10});
    EXPECT_GT(header.b, 180) << "the network's blue";
    EXPECT_LT(header.r, 80);
    // The close control: a light disc with a dark cross through its centre.
    glm::ivec3 disc = at(l.close.center() + glm::vec2(l.close.size().x * 0.3f, 0));
    EXPECT_GT(disc.r + disc.g + disc.b, 600);
    glm::ivec3 cross = at(l.close.center());
    EXPECT_LT(cross.r + cross.g + cross.b, 200);
}

}  // namespace
}  // namespace fl::test
