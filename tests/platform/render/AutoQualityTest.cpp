// Auto's rule on fed frame times, and the render service's choice of tier around it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/AutoQuality.h"
#include "platform/render/RenderService.h"

namespace fl::test {
namespace {

// Runs of (frames, ms each) fed after one scene load; the frame (1-based) whose time stepped down, or 0.
int StepAt(AutoQuality& q, const std::vector<std::pair<int, double>>& runs) {
    int frame = 0, stepped = 0;
    for (const auto& [count, ms] : runs)
        for (int i = 0; i < count; ++i) {
            ++frame;
            // True marks the very frame that lowers the tier. Feeding goes on to the end of the
            // runs, so a second step would be caught.
            if (q.AddFrame(ms)) {
                EXPECT_EQ(stepped, 0) << "a second step at frame " << frame;
                stepped = frame;
            }
        }
    return stepped;
}

TEST(AutoQuality, IgnoresThirtyFramesThenJudgesTheMedianOfSixty) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> runs;
        int stepAt;
    };
    // A verdict can fall at frame 30 + 60 = 90 at the earliest. With 29 slow frames of 60, both
    // middle values of the sorted times are 10 ms; with 31, both are 40. A mean would get the
    // minority case wrong: (29 * 40 + 31 * 10) / 60 is 24.5 ms, over the budget.
    const Case cases[] = {
        {"slow throughout: the step comes with the 60th measured frame", {{200, 30}}, 90},
        {"only the ignored frames are slow", {{30, 500}, {170, 10}}, 0},
        {"exactly on budget is not a miss", {{30, 5}, {60, 16.7}}, 0},
        {"just over budget is", {{30, 5}, {60, 16.8}}, 90},
        {"a minority of slow frames", {{30, 5}, {29, 40}, {31, 10}}, 0},
        {"a majority of slow frames", {{30, 5}, {31, 40}, {29, 10}}, 90},
        {"fast measured frames, slow ones after: judged once a load", {{90, 10}, {300, 40}}, 0},
    };
    for (const Case& c : cases) {
        AutoQuality q;
        EXPECT_EQ(StepAt(q, c.runs), c.stepAt) << c.what;
        EXPECT_EQ(q.quality(), c.stepAt ? RenderQuality::Low : RenderQuality::High) << c.what;
    }
}

TEST(AutoQuality, EachSceneLoadJudgesAgainAndTheTierNeverStepsUp) {
    AutoQuality q;
    // 120 frames pass the 90 that a load is judged on, so slow times would have no effect until
    // SceneLoaded starts a new count.
    EXPECT_EQ(StepAt(q, {{120, 10}}), 0);
    q.SceneLoaded();
    // The 30th frame is slow but still ignored, which leaves 60 measured frames of 25 ms and so a
    // median of exactly 25.
    EXPECT_EQ(StepAt(q, {{29, 10}, {61, 25}}), 90);
    EXPECT_NEAR(q.lastMedianMs(), 25, 1e-9);
    for (int load = 0; load < 3; ++load) {
        q.SceneLoaded();
        EXPECT_EQ(StepAt(q, {{200, 2}}), 0);
        EXPECT_EQ(q.quality(), RenderQuality::Low) << "fast frames never bring High back";
    }
}

// The service's tier as the frame it builds carries it, on the null back end.
struct Service {
    Engine engine;
    // Must stay below engine: members are initialised in order of declaration, and this one is
    // made from the engine.
    RenderService& render = engine.AddService<RenderService>(engine, nullptr);
    RenderQuality Drawn() {
        // The tier is read from a frame built after the choice, so a frame has to run first.
        engine.Frame(1.0f / 60);
        return render.lastFrame().quality;
    }
    void Slow(int frames) {
        for (int i = 0; i < frames; ++i)
            render.FrameShown(50, 1);
    }
};

TEST(AutoQuality, TheServiceDrawsAtTheChoiceAndAFixedChoiceHoldsForTheRun) {
    Service s;
    EXPECT_EQ(s.render.qualityChoice(), QualityChoice::Auto);
    EXPECT_EQ(s.Drawn(), RenderQuality::High);
    s.render.SetQualityChoice(QualityChoice::High);
    // More than the 90 slow frames that would lower the tier under Auto.
    s.Slow(200);
    EXPECT_EQ(s.Drawn(), RenderQuality::High) << "a chosen tier is never stepped down";
    s.render.SetQualityChoice(QualityChoice::Auto);
    // One short of a verdict. Had the 200 slow frames under High been counted, the tier would
    // already be Low.
    s.Slow(89);
    EXPECT_EQ(s.Drawn(), RenderQuality::High) << "Auto counts again from its choice";
    s.Slow(1);
    EXPECT_EQ(s.Drawn(), RenderQuality::Low);
    s.render.SetQualityChoice(QualityChoice::High);
    EXPECT_EQ(s.Drawn(), RenderQuality::High);
    // The choice of High in between drew at High but did not wipe out the Low that Auto had
    // settled on.
    s.render.SetQualityChoice(QualityChoice::Auto);
    EXPECT_EQ(s.Drawn(), RenderQuality::Low) << "Auto keeps its pick for the rest of the run";

    s.render.FixQualityChoice(QualityChoice::High);
    // Once a choice is fixed, a later Set is ignored: both the reported choice and the drawn tier
    // stay High.
    s.render.SetQualityChoice(QualityChoice::Low);
    EXPECT_EQ(s.render.qualityChoice(), QualityChoice::High);
    EXPECT_EQ(s.Drawn(), RenderQuality::High);
}

// A step down told before any frame (the browser's software renderer): Low from the first frame drawn and
// for the rest of the run, only while the choice is Auto.
TEST(AutoQuality, AStepDownToldBeforeTheFirstFrameHoldsOnlyForAuto) {
    Service s;
    s.render.StepAutoDown("a software renderer");
    EXPECT_EQ(s.Drawn(), RenderQuality::Low);
    s.engine.Frame(1.0f / 60);
    for (int i = 0; i < 200; ++i)
        s.render.FrameShown(2, 1);
    EXPECT_EQ(s.Drawn(), RenderQuality::Low) << "fast frames never bring High back";

    for (QualityChoice choice : {QualityChoice::High, QualityChoice::Low}) {
        Service chosen;
        chosen.render.SetQualityChoice(choice);
        chosen.render.StepAutoDown("a software renderer");
        EXPECT_EQ(chosen.Drawn(), choice == QualityChoice::High ? RenderQuality::High : RenderQuality::Low);
        chosen.render.SetQualityChoice(QualityChoice::Auto);
        EXPECT_EQ(chosen.Drawn(), RenderQuality::High) << "a stored tier is not Auto's pick";
    }
    Service fixed;
    fixed.render.FixQualityChoice(QualityChoice::High);
    fixed.render.StepAutoDown("a software renderer");
    EXPECT_EQ(fixed.Drawn(), RenderQuality::High);
}

// The window's renderer names that start Auto at Low (as the page's): software rasterisers only.
TEST(AutoQuality, SoftwareRendererNames) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Microsoft Basic Render Driver (Software Rasterizer)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"Adreno (TM) 610", false},
        {"Mali-G52", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(IsSoftwareRendererName(name), software) << name;
}

}  // namespace
}  // namespace fl::test
