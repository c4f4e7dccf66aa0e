// Checks the screenshot that the window smoke test wrote (ctest runs `flingdom --frames 30 --screenshot`
// under xvfb-run first and passes the file in FL_SMOKE_SCREENSHOT); skipped when there is none.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <set>

namespace fl::test {
namespace {

TEST(SmokeScreenshot, ShowsTheSceneAndTheLabel) {
    const char* path = std::getenv("FL_SMOKE_SCREENSHOT");
    if (!path) GTEST_SKIP() << "no screenshot to check";
    int w = 0, h = 0, channels = 0;
    stbi_uc* px = stbi_load(path, &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr) << "cannot read " << path;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3; };
    std::set<int> colours;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const stbi_uc* p = at(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    EXPECT_GT(colours.size(), 20u) << "a scene, not a blank or flat picture";
    // The demo's seconds label: white text centred 130 pixels from the top.
    int bright = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 150; x < 390; ++x) {
            const stbi_uc* p = at(x, y);
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(bright, 150) << "the label's glyphs";
    stbi_image_free(px);
}

}  // namespace
}  // namespace fl::test
