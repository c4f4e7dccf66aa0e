// Checks the objective panel of Levels 1 to 4 as a returning player first sees each: from the menu's Play, in
// a fresh run of the window at 540 x 960 (ctest runs menu_play.txt.in once per level under a virtual display,
// each writing objective.png and objective.json into its folder levelN of FL_MENU_PLAY_SHOTS); skipped when
// there are none. Every glyph box of every label on the panel must hold ink: a box of one flat colour is a
// glyph drawn from the wrong place in the glyph atlas (or not at all).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Picture.h"

namespace fl::test {
namespace {

// The spread of lightness (0 to 255) over the whole pixels inside a layout box [x0, y0, x1, y1].
int LightnessSpread(const Picture& p, const nlohmann::json& box) {
    int x0 = std::clamp(static_cast<int>(box[0].get<double>() + 0.5), 0, p.w);
    int y0 = std::clamp(static_cast<int>(box[1].get<double>() + 0.5), 0, p.h);
    int x1 = std::clamp(static_cast<int>(box[2].get<double>() + 0.5), 0, p.w);
    int y1 = std::clamp(static_cast<int>(box[3].get<double>() + 0.5), 0, p.h);
    int lo = 255, hi = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const stbi_uc* c = p.at(x, y);
            int l = (c[0] * 2 + c[1] * 5 + c[2]) / 8;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return hi - lo;
}

TEST(MenuPlayText, EveryGlyphOnTheObjectivePanelHoldsInk) {
    const char* folder = std::getenv("FL_MENU_PLAY_SHOTS");
    if (!folder) GTEST_SKIP() << "no screenshots to check";
    for (int level = 1; level <= 4; ++level) {
        std::string path = std::string(folder) + "/level" + std::to_string(level) + "/objective";
        SCOPED_TRACE(path);
        Picture picture = LoadPicture(path + ".png");
        ASSERT_TRUE(picture.px) << "cannot read the picture";
        std::ifstream in(path + ".json");
        nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(layout.is_discarded()) << "cannot read the layout";
        ASSERT_EQ(layout.value("width", 0), picture.w);
        ASSERT_EQ(layout.value("height", 0), picture.h);
        int glyphs = 0;
        for (const nlohmann::json& label : layout["labels"]) {
            const std::string labelPath = label.value("path", "");
            if (!labelPath.starts_with("Canvas/ObjectivePanel/")) continue;
            int index = 0;
            for (const nlohmann::json& glyph : label["glyphs"]) {
                ++glyphs;
                EXPECT_GE(LightnessSpread(picture, glyph["box"]), 48)
                    << labelPath << " (\"" << label.value("text", "").substr(0, 60) << "\"): glyph " << index
                    << " at " << glyph["box"].dump() << " is one flat colour";
                ++index;
            }
        }
        EXPECT_GT(glyphs, 100) << "the panel's labels were not in the layout";
    }
}

}  // namespace
}  // namespace fl::test
