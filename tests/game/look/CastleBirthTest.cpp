// Checks the Castle's birth as the window draws it at 360 x 640, 540 x 960 and 1280 x 720 (ctest runs
// castle_birth.txt once per size under a virtual display, each writing birth_NN.png/.json and
// confetti.png/.json into its folder WxH of FL_CASTLE_BIRTH_SHOTS); skipped when there are none. In every
// frame of the show the Castle's disc, from the layout's spheres (its collider is off in the show, and listed
// all the same), lies wholly inside the picture and under no label's box; once the win's confetti falls, the
// middle of the picture holds far more of its colours than just before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Picture.h"

namespace fl::test {
namespace {

nlohmann::json ReadLayout(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

bool DiscOverlapsBox(double cx, double cy, double r, const nlohmann::json& box) {
    double nx = std::clamp(cx, box[0].get<double>(), box[2].get<double>());
    double ny = std::clamp(cy, box[1].get<double>(), box[3].get<double>());
    return std::hypot(nx - cx, ny - cy) < r;
}

// Pixels of strong colour that is not the board's green, in the band between the top bar and the rig.
int ConfettiColoured(const Picture& p) {
    int n = 0;
    for (int y = p.h * 12 / 100; y < p.h * 60 / 100; ++y)
        for (int x = 0; x < p.w; ++x) {
            const stbi_uc* c = p.at(x, y);
            int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
            if (hi - lo > 90 && !(c[1] >= c[0] && c[1] >= c[2])) ++n;
        }
    return n;
}

TEST(CastleBirth, TheCastleStaysInViewUnderNoLabelAndTheConfettiFallsInTheMiddle) {
    const char* folder = std::getenv("FL_CASTLE_BIRTH_SHOTS");
    if (!folder) GTEST_SKIP() << "no screenshots to check";
    for (const char* size : {"360x640", "540x960", "1280x720"}) {
        const std::string dir = std::string(folder) + "/" + size + "/";
        SCOPED_TRACE(dir);
        int shown = 0;
        for (int frame = 0; frame < 20; ++frame) {
            char name[16];
            std::snprintf(name, sizeof name, "birth_%02d", frame);
            SCOPED_TRACE(name);
            nlohmann::json layout = ReadLayout(dir + name + ".json");
            ASSERT_FALSE(layout.is_discarded()) << "cannot read the layout";
            const double w = layout.value("width", 0), h = layout.value("height", 0);
            for (const nlohmann::json& s : layout["spheres"]) {
                if (s["name"] != "Castle(Clone)" || !s.value("active", false)) continue;
                const double cx = s["centre"][0], cy = s["centre"][1], r = s["radius"];
                if (r < 1.0) continue;  // not grown yet
                ++shown;
                EXPECT_EQ(s["colliderOn"], false) << "the show's Castle is out of play";
                EXPECT_GE(cx - r, 0.0);
                EXPECT_LE(cx + r, w);
                EXPECT_GE(cy - r, 0.0) << "the Castle reaches over the top of the picture";
                EXPECT_LE(cy + r, h);
                for (const nlohmann::json& label : layout["labels"])
                    EXPECT_FALSE(DiscOverlapsBox(cx, cy, r, label["box"]))
                        << "\"" << label.value("text", "") << "\" (" << label.value("path", "")
                        << ") over the Castle at (" << cx << ", " << cy << ") r " << r;
            }
        }
        EXPECT_GE(shown, 18) << "the Castle was not in the frames";
        Picture before = LoadPicture(dir + "birth_19.png"), confetti = LoadPicture(dir + "confetti.png");
        ASSERT_TRUE(before.px && confetti.px) << "cannot read the pictures";
        const int band = confetti.w * confetti.h * 48 / 100;
        EXPECT_GT(ConfettiColoured(confetti) - ConfettiColoured(before), band / 200)
            << "too little confetti in the middle of the picture";
    }
}

}  // namespace
}  // namespace fl::test
