// Checks the aim as the window draws it: Level 1 with a throw held at a weak pull, a straight pull, a bank
// shot onto the board and a bank shot onto the strip (aim_shot.txt), at 360 x 640, 540 x 960 and 1280 x 720
// (ctest runs it once per size under a virtual display, into the folder WxH of FL_AIM_SHOTS); skipped without
// them.
//   - The ring where the piece comes to rest lies wholly inside the picture and is drawn over the scene: its
//     own colour shows along it, whatever stands in front (the held piece, the fork); so does the "!" of a
//     warning.
//   - The straight aim line and the dotted path read as one line: the line ends where the dots begin, and
//     never runs past the ring (a weak pull's line stays by the slingshot).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "support/Picture.h"

namespace fl::test {
namespace {

const nlohmann::json* Line(const nlohmann::json& layout, const std::string& suffix) {
    for (const nlohmann::json& line : layout["lines"]) {
        const std::string path = line.value("path", "");
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &line;
    }
    return nullptr;
}

glm::vec2 Point(const nlohmann::json& p) {
    return {p[0].get<float>(), p[1].get<float>()};
}

// The share of the line's drawn points whose pixel is near `colour` (0 to 1 each), looking a pixel around.
float ShareInColour(const Picture& pic, const nlohmann::json& line, const glm::vec3& colour) {
    int near = 0, total = 0;
    for (const nlohmann::json& p : line["points"]) {
        glm::vec2 at = Point(p);
        ++total;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= pic.w || y >= pic.h) continue;
                const stbi_uc* c = pic.at(x, y);
                glm::vec3 seen(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
                found = glm::distance(seen, colour) < 0.22f;
            }
        if (found) ++near;
    }
    return total ? static_cast<float>(near) / static_cast<float>(total) : 0.0f;
}

TEST(AimScreenshots, TheRingIsOnScreenAndSeenAndTheAimLineEndsWhereTheDotsBegin) {
    const char* folder = std::getenv("FL_AIM_SHOTS");
    if (!folder) GTEST_SKIP() << "no screenshots to check";
    struct Shot {
        const char* name;
        bool warning;
    };
    const Shot shots[] = {{"weak", true}, {"straight", false}, {"bank", false}, {"bank_strip", true}};
    const glm::vec3 plain(1.0f), warning(1.0f, 0.55f, 0.1f);
    for (const char* size : {"360x640", "540x960", "1280x720"}) {
        for (const Shot& shot : shots) {
            std::string path = std::string(folder) + "/" + size + "/" + shot.name;
            SCOPED_TRACE(path);
            Picture pic = LoadPicture(path + ".png");
            ASSERT_TRUE(pic.px) << "cannot read the picture";
            std::ifstream in(path + ".json");
            nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(layout.is_discarded()) << "cannot read the layout";
            ASSERT_EQ(layout.value("width", 0), pic.w);

            const nlohmann::json* ring = Line(layout, "Trajectory/LandingRing");
            const nlohmann::json* arc = Line(layout, "Trajectory/Arc");
            const nlohmann::json* aim = Line(layout, "/AimLine");
            ASSERT_TRUE(ring && arc && aim) << "the ring, the path and the aim line are drawn";
            ASSERT_GT((*ring)["points"].size(), 8u);
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const nlohmann::json& p : (*ring)["points"]) {
                lo = glm::min(lo, Point(p));
                hi = glm::max(hi, Point(p));
            }
            EXPECT_GE(lo.x, 0.0f);
            EXPECT_GE(lo.y, 0.0f);
            EXPECT_LE(hi.x, static_cast<float>(pic.w));
            EXPECT_LE(hi.y, static_cast<float>(pic.h));
            EXPECT_TRUE(ring->value("onTop", false));
            EXPECT_GE(ShareInColour(pic, *ring, shot.warning ? warning : plain), 0.8f)
                << "the ring is covered along much of its length";
            if (shot.warning) {
                const nlohmann::json* bang = Line(layout, "Warning/Stroke");
                ASSERT_TRUE(bang) << "the \"!\" is drawn";
                EXPECT_GE(ShareInColour(pic, *bang, warning), 0.8f) << "the \"!\" is covered";
            } else {
                EXPECT_FALSE(Line(layout, "Warning/Stroke")) << "no \"!\" without a warning";
            }

            ASSERT_GE((*aim)["points"].size(), 2u);
            ASSERT_GE((*arc)["points"].size(), 2u);
            glm::vec2 aimStart = Point((*aim)["points"].front()), aimEnd = Point((*aim)["points"].back());
            EXPECT_LE(glm::distance(aimEnd, Point((*arc)["points"].front())), 2.0f)
                << "the dots begin where the aim line ends";
            glm::vec2 ringCentre = (lo + hi) * 0.5f;
            EXPECT_LE(glm::distance(aimStart, aimEnd), glm::distance(aimStart, ringCentre))
                << "the aim line runs no further than where the piece comes to rest";
        }
    }
}

}  // namespace
}  // namespace fl::test
