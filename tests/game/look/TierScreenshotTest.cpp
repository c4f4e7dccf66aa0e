// Checks Level 1 as the window drew it at each quality tier (ctest runs `flingdom --quality high|low` under
// xvfb-run first, each writing level1.png into its folder of FL_TIER_SCREENSHOTS); skipped when there are
// none. Low must read as High does: the same picture to within shading, and the HUD's labels, the danger
// line and the pieces where they are in High.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace fl::test {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> px{nullptr, stbi_image_free};
    const stbi_uc* at(int x, int y) const {
        return px.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    }
};

Picture Load(const std::string& path) {
    Picture p;
    int channels = 0;
    p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &channels, 3));
    return p;
}

TEST(TierScreenshots, LowReadsAsHighDoes) {
    const char* dir = std::getenv("FL_TIER_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "no screenshots to check";
    Picture high = Load(std::string(dir) + "/high/level1.png"),
            low = Load(std::string(dir) + "/low/level1.png");
    ASSERT_TRUE(high.px && low.px) << "cannot read the pictures in " << dir;
    ASSERT_EQ(high.w, low.w);
    ASSERT_EQ(high.h, low.h);
    double total = 0;
    long far = 0, pixels = 0;
    // The HUD's top bar (timer, coins) and the power-up buttons: text and buttons drawn alike in both.
    long uiFar = 0, uiPixels = 0;
    for (int y = 0; y < high.h; ++y)
        for (int x = 0; x < high.w; ++x) {
            const stbi_uc *a = high.at(x, y), *b = low.at(x, y);
            int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            total += d;
            far += d > 64;
            ++pixels;
            bool ui = y < high.h / 12 || (y > high.h * 84 / 100 && y < high.h * 92 / 100);
            if (ui) {
                uiFar += d > 64;
                ++uiPixels;
            }
        }
    EXPECT_LT(total / static_cast<double>(pixels), 6.0) << "the mean difference, of 255";
    EXPECT_LT(static_cast<double>(far) / static_cast<double>(pixels), 0.01) << "pixels far apart";
    EXPECT_LT(static_cast<double>(uiFar) / static_cast<double>(uiPixels), 0.01) << "the HUD's pixels";
}

}  // namespace
}  // namespace fl::test
