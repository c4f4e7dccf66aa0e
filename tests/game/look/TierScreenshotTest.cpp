// Checks Level 1 as the window drew it at each quality tier (ctest runs `flingdom --quality high|low` under
// a virtual display first, each writing its shots, objective and level1, as a PNG and a JSON of where its
// labels and pieces lie, into its folder of FL_TIER_SCREENSHOTS; tier_shot.txt); skipped when there are none.
// Low must read as High does: the same picture to within shading, every label readable against what was drawn
// behind it, and the tiers' pieces telling apart by lightness, in both tiers.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Picture.h"

namespace fl::test {
namespace {

using Rgb = std::array<double, 3>;  // sRGB, 0 to 255

Rgb RgbAt(const Picture& p, int x, int y) {
    const stbi_uc* c = p.at(x, y);
    return {double(c[0]), double(c[1]), double(c[2])};
}

const char* Folder() {
    return std::getenv("FL_TIER_SCREENSHOTS");
}

// A tier's picture and where its labels and spheres lie on it.
struct Shot {
    Picture picture;
    nlohmann::json layout;
};

::testing::AssertionResult LoadShot(const std::string& tier, const std::string& name, Shot& shot) {
    std::string path = std::string(Folder()) + "/" + tier + "/" + name;
    shot.picture = LoadPicture(path + ".png");
    if (!shot.picture.px) return ::testing::AssertionFailure() << "cannot read " << path << ".png";
    std::ifstream in(path + ".json");
    shot.layout = nlohmann::json::parse(in, nullptr, false);
    if (shot.layout.is_discarded()) return ::testing::AssertionFailure() << "cannot read " << path << ".json";
    if (shot.layout.value("width", 0) != shot.picture.w || shot.layout.value("height", 0) != shot.picture.h)
        return ::testing::AssertionFailure() << "the layout's screen is not the picture's size";
    return ::testing::AssertionSuccess();
}

double Linear(double v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) {
    return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}
double Contrast(const Rgb& a, const Rgb& b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// CIE L* (D65 white) of an sRGB colour.
double LStar(const Rgb& c) {
    double y = Luminance(c);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}
double Distance(const Rgb& a, const Rgb& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
Rgb Median(std::vector<Rgb> colours) {
    Rgb m{};
    for (int c = 0; c < 3; ++c) {
        auto mid = colours.begin() + static_cast<long>(colours.size() / 2);
        std::nth_element(colours.begin(), mid, colours.end(),
                         [c](const Rgb& a, const Rgb& b) { return a[c] < b[c]; });
        m[c] = (*mid)[c];
    }
    return m;
}

// The whole pixels a layout box [x0, y0, x1, y1] touches, grown by `grow` and cut to the picture.
struct PixelBox {
    int x0, y0, x1, y1;  // x1 and y1 past the end
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
PixelBox Pixels(const nlohmann::json& box, const Picture& p, int grow = 0) {
    auto lo = [&](int i, int most) {
        return std::clamp(static_cast<int>(std::floor(box[i].get<double>())) - grow, 0, most);
    };
    auto hi = [&](int i, int most) {
        return std::clamp(static_cast<int>(std::ceil(box[i].get<double>())) + grow, 0, most);
    };
    return {lo(0, p.w), lo(1, p.h), hi(2, p.w), hi(3, p.h)};
}

struct LabelReading {
    double contrast = 0;
    std::string problem;  // why it could not be measured
};

// A label's text against what is drawn behind it, from the pixels alone. The background is a ring two
// pixels wide, a pixel clear of the box of the label's lines: glyphs are drawn in cells of their line's
// height, so neither a glyph nor its soft edge reaches the ring, and its median colour is what the text
// sits on (its plate or button where there is one, the scene where there is not). The ink is measured per
// ink colour the layout names: of the pixels of that colour's glyph cells, the tenth farthest from the
// background colour. Strokes cover an eighth to a fifth of their cells fully at these sizes (measured on
// Level 1's labels), those pixels lie farthest from the background, and a soft edge is a blend of the two
// lying nearer it; so the farthest tenth is the strokes' cores without their edges, and its median the ink
// as drawn. The worst WCAG ratio of the label's inks counts.
LabelReading ReadLabel(const nlohmann::json& label, const Picture& p) {
    LabelReading r;
    const nlohmann::json& glyphs = label["glyphs"];
    PixelBox inner = Pixels(label["box"], p, 1), outer = Pixels(label["box"], p, 3);
    std::vector<Rgb> background;
    for (int y = outer.y0; y < outer.y1; ++y)
        for (int x = outer.x0; x < outer.x1; ++x)
            if (!inner.contains(x, y)) background.push_back(RgbAt(p, x, y));
    if (background.size() < 20) {
        r.problem = "fewer than 20 pixels of background around its lines";
        return r;
    }
    Rgb behind = Median(background);
    std::map<std::array<int, 3>, std::vector<const nlohmann::json*>> byInk;
    for (const nlohmann::json& g : glyphs) {
        const nlohmann::json& c = g["color"];
        byInk[{int(std::lround(c[0].get<double>() * 255)), int(std::lround(c[1].get<double>() * 255)),
               int(std::lround(c[2].get<double>() * 255))}]
            .push_back(&g);
    }
    r.contrast = 1e9;
    for (const auto& [ink, boxes] : byInk) {
        std::vector<std::pair<double, Rgb>> pixels;  // distance from the background, colour
        for (const nlohmann::json* g : boxes) {
            PixelBox b = Pixels((*g)["box"], p);
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x)
                    pixels.push_back({Distance(RgbAt(p, x, y), behind), RgbAt(p, x, y)});
        }
        if (pixels.size() < 10) {
            r.problem = "its glyphs cover fewer than 10 pixels";
            return r;
        }
        size_t cores = pixels.size() / 10;
        std::nth_element(pixels.begin(), pixels.begin() + static_cast<long>(cores), pixels.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Rgb> inked;
        for (size_t i = 0; i < cores; ++i)
            inked.push_back(pixels[i].second);
        r.contrast = std::min(r.contrast, Contrast(Median(inked), behind));
    }
    return r;
}

TEST(TierScreenshots, LowReadsAsHighDoes) {
    if (!Folder()) GTEST_SKIP() << "no screenshots to check";
    Picture high = LoadPicture(std::string(Folder()) + "/high/level1.png"),
            low = LoadPicture(std::string(Folder()) + "/low/level1.png");
    ASSERT_TRUE(high.px && low.px) << "cannot read the pictures in " << Folder();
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
    // The pieces' shadows differ by design, and they are nearly all of the pixels far apart: High's shadow
    // map lays each piece's outline along the light, Low a round blob under it (with the shot's eight pieces
    // and the slingshot, 1.01 % of the picture).
    EXPECT_LT(static_cast<double>(far) / static_cast<double>(pixels), 0.015) << "pixels far apart";
    EXPECT_LT(static_cast<double>(uiFar) / static_cast<double>(uiPixels), 0.01) << "the HUD's pixels";
}

// Every label drawn reads at 4.5:1 or better (the WCAG ratio for body text) against what the window drew
// behind it, in each tier; and Low draws the labels High does. Under the objective panel the HUD lies
// behind the panel's dimming veil, there to put it out of reading while the panel is up: there only the
// panel's own labels count.
TEST(TierScreenshots, EveryLabelReadsAgainstWhatIsDrawnBehindIt) {
    if (!Folder()) GTEST_SKIP() << "no screenshots to check";
    struct Case {
        const char* shot;
        const char* under;  // the labels whose paths start so
        size_t least;       // labels of those drawn at least
    };
    // Level 1 in play: the top bar's three, the four power-ups and Skip's price, the throw guide's hint. The
    // objective panel: its text, the tiers' title, six names and five arrows, Play.
    const Case cases[] = {{"level1", "", 9}, {"objective", "Canvas/ObjectivePanel/", 14}};
    for (const Case& c : cases) {
        std::map<std::string, std::vector<std::string>> drawn;  // by tier: each label's path and text
        for (const char* tier : {"high", "low"}) {
            SCOPED_TRACE(std::string(tier) + " " + c.shot);
            Shot shot;
            ASSERT_TRUE(LoadShot(tier, c.shot, shot));
            for (const nlohmann::json& label : shot.layout["labels"]) {
                if (!label["path"].get<std::string>().starts_with(c.under)) continue;
                std::string name =
                    label["path"].get<std::string>() + " \"" + label["text"].get<std::string>() + "\"";
                drawn[tier].push_back(name);
                LabelReading r = ReadLabel(label, shot.picture);
                std::printf("%-4s %-9s %6.3f:1  %s\n", tier, c.shot, r.contrast, name.c_str());
                EXPECT_EQ(r.problem, "") << name;
                EXPECT_GE(r.contrast, 4.5) << name;
            }
            EXPECT_GE(drawn[tier].size(), c.least) << "labels drawn";
        }
        EXPECT_EQ(drawn["low"], drawn["high"]) << c.shot;
    }
}

// The pieces of the six tiers, spawned apart on the board, tell apart without their colours: the mean CIE
// L* of each as drawn differs from its neighbours' in the chain by at least 15 (the tiers' pictures are held
// to the same in PieceLookTest), in each tier. Each piece is read over the middle of its collider's disc
// (0.6 of its radius on screen): the look fills the sphere, but its outline is the shape of a hut or a
// castle, and the disc's rim holds board between turrets and under eaves.
TEST(TierScreenshots, NeighbouringTiersDifferInLightnessAsDrawn) {
    if (!Folder()) GTEST_SKIP() << "no screenshots to check";
    const char* chain[] = {"Stone", "Hut", "House", "Tower", "Keep", "Castle"};
    for (const char* tier : {"high", "low"}) {
        SCOPED_TRACE(tier);
        Shot shot;
        ASSERT_TRUE(LoadShot(tier, "level1", shot));
        const Picture& p = shot.picture;
        double previous = -1;
        for (const char* piece : chain) {
            SCOPED_TRACE(piece);
            // The spawned piece: the farthest of that name (the slingshot's own waits nearest the camera).
            const nlohmann::json* found = nullptr;
            for (const nlohmann::json& s : shot.layout["spheres"])
                if (s["name"] == std::string(piece) + "(Clone)" &&
                    (!found || s["depth"].get<double>() > (*found)["depth"].get<double>()))
                    found = &s;
            ASSERT_TRUE(found) << "no " << piece << " on the screen";
            double cx = (*found)["centre"][0], cy = (*found)["centre"][1];
            double r = 0.6 * (*found)["radius"].get<double>();
            ASSERT_GT(r, 4.0);
            ASSERT_TRUE(cx - r >= 0 && cx + r < p.w && cy - r >= 0 && cy + r < p.h)
                << "the piece is not in view";
            double sum = 0;
            int count = 0;
            for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
                for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) {
                        sum += LStar(RgbAt(p, x, y));
                        ++count;
                    }
            double lightness = sum / count;
            std::printf("%-4s L* %5.1f  %s\n", tier, lightness, piece);
            if (previous >= 0) {
                EXPECT_GE(std::abs(lightness - previous), 15.0)
                    << "L* " << lightness << " against " << previous << " of the tier before";
            }
            previous = lightness;
        }
    }
}

}  // namespace
}  // namespace fl::test
