// The pacer on a clock of the test's own: frames that take no time (a swap that returns at once) are held to
// the display's refresh, and a swap that waits for the display leaves the loop nothing to wait.
#include <gtest/gtest.h>

#include "platform/app/FramePacer.h"

namespace fl::test {
namespace {

class TestClock : public PacingClock {
  public:
    double now = 100.0;
    int sleeps = 0;
    double Now() override { return now; }
    void SleepUntil(double t) override {
        ++sleeps;
        if (t > now) now = t;
    }
};

TEST(FramePacer, ASwapThatReturnsAtOnceWaitsOutTheRefresh) {
    struct Case {
        double refreshHz;
        double workSeconds;  // each frame's work before its swap
    };
    for (Case c : {Case{60, 0}, Case{60, 0.004}, Case{0, 0.001}, Case{120, 0}}) {
        TestClock clock;
        FramePacer pacer(clock, c.refreshHz);
        double hz = c.refreshHz > 0 ? c.refreshHz : 60;
        double start = clock.now;
        for (int i = 0; i < 600; ++i) {
            clock.now += c.workSeconds;
            pacer.FrameDone();
        }
        double perSecond = 599 / (clock.now - start);
        EXPECT_LE(perSecond, hz + 1) << c.refreshHz << " Hz, " << c.workSeconds << " s of work";
        EXPECT_GE(perSecond, hz - 0.5) << c.refreshHz << " Hz, " << c.workSeconds << " s of work";
        EXPECT_EQ(pacer.sleptFrames(), 599);
        EXPECT_NE(pacer.Summary().find("the loop's sleep"), std::string::npos) << pacer.Summary();
    }
}

TEST(FramePacer, ASwapThatWaitsForTheDisplayIsNotWaitedForAgain) {
    for (double displayHz : {60.0, 59.94, 60.3}) {
        TestClock clock;
        FramePacer pacer(clock, 60);
        double vblank = clock.now;
        for (int i = 0; i < 600; ++i) {
            clock.now += 0.005;  // the frame's work, then the swap blocks until the next vertical blank
            while (vblank <= clock.now)
                vblank += 1.0 / displayHz;
            clock.now = vblank;
            pacer.FrameDone();
        }
        EXPECT_EQ(clock.sleeps, 0) << displayHz << " Hz";
        EXPECT_NE(pacer.Summary().find("the display's swap"), std::string::npos) << pacer.Summary();
    }
}

TEST(FramePacer, ASlowFrameIsNotMadeUpWithABurst) {
    TestClock clock;
    FramePacer pacer(clock, 60);
    pacer.FrameDone();
    clock.now += 0.1;  // a long frame
    pacer.FrameDone();
    int sleeps = clock.sleeps;
    double before = clock.now;
    pacer.FrameDone();
    EXPECT_EQ(clock.sleeps, sleeps + 1);
    EXPECT_NEAR(clock.now - before, 1.0 / 60.5, 1e-9) << "the next frame a whole refresh after the slow one";
}

}  // namespace
}  // namespace fl::test
