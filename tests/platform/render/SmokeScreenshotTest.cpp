// Checks the screenshot that the window smoke test wrote (ctest runs `flingdom --frames 30 --screenshot`
// under a virtual display first and passes the file in FL_SMOKE_SCREENSHOT); skipped when there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "support/Picture.h"

namespace fl::test {
namespace {

TEST(SmokeScreenshot, ShowsTheSceneAndTheLabel) {
    const char* path = std::getenv("FL_SMOKE_SCREENSHOT");
    if (!path) GTEST_SKIP() << "no screenshot to check";
    Picture picture = LoadPicture(path);
    ASSERT_TRUE(picture.px) << "cannot read " << path;
    EXPECT_EQ(picture.w, 540);
    EXPECT_EQ(picture.h, 960);
    std::set<int> colours;
    for (int y = 0; y < picture.h; y += 3)
        for (int x = 0; x < picture.w; x += 3) {
            const stbi_uc* p = picture.at(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    EXPECT_GT(colours.size(), 20u) << "a scene, not a blank or flat picture";
    // The demo's seconds label: white text centred 130 pixels from the top.
    int bright = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 150; x < 390; ++x) {
            const stbi_uc* p = picture.at(x, y);
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(bright, 150) << "the label's glyphs";
}

}  // namespace
}  // namespace fl::test
