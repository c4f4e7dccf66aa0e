/*
 * Checks single tweens: the values they pass through, their delays, loops and clocks, and what
 * kills and callbacks do to them. Each case builds a fresh engine, makes tweens whose getters and
 * setters work on local variables or on a Transform, and runs a counted number of 1/60 s frames.
 * Values midway are compared with a tolerance, while most end values must match exactly. Tweens
 * move only while frames run, except that From and a completing Kill write at once.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Euler.h"
#include "platform/core/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

namespace fl::test {
namespace {

TEST(Tween, FloatTweenFollowsItsEaseAndLandsExactlyOnTheEnd) {
    TweenFixture f;
    float x = 2.0f;
    Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 8.0f, 0.5f).SetEase(Ease::Linear);
    EXPECT_EQ(x, 2.0f);  // nothing moves before the first frame
    // Half of the 0.5 s has passed, so a linear tween from 2 to 8 stands at 2 + 6 * 0.5 = 5.
    f.Run(15);           // 0.25 s
    EXPECT_NEAR(x, 5.0f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    // Frame 29 is one short of the end, which pins completion to frame 30 and not earlier.
    f.Run(14);
    EXPECT_FALSE(t.IsComplete());
    f.Run(1);  // frame 30: 0.5 s
    EXPECT_EQ(x, 8.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    // A finished tween also leaves the manager's count, not just its own handle's state.
    EXPECT_EQ(f.tweens().activeCount(), 0u);
}

TEST(Tween, StartValueIsReadWhenTheDelayEndsAndOnStartFiresThen) {
    TweenFixture f;
    float x = 0.0f;
    int starts = 0;
    Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.2f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.1f)
                  .OnStart([&] { ++starts; });
    // The 0.1 s delay is six frames long, so after five the tween has neither started nor read x.
    f.Run(5);
    EXPECT_EQ(starts, 0);
    x = 4.0f;  // changed during the delay: the tween starts from here
    f.Run(1);  // 0.1 s: delay over, no time left in this frame
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(x, 4.0f, 1e-3f);
    // Half of the 0.2 s is done: 4 + (10 - 4) * 0.5 = 7. Had the start been read at creation, this
    // would give 5.
    f.Run(6);  // 0.1 s into the tween
    EXPECT_NEAR(x, 7.0f, 1e-3f);
    f.Run(6);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, VectorAndQuaternionTweens) {
    TweenFixture f;
    glm::vec2 a(0.0f);
    glm::vec4 c(1.0f);
    // 350 to 10 degrees about Y turns 20 degrees through 0, not 340 the long way.
    glm::quat q = QuatFromEuler({0, 350, 0});
    // The returned handles are dropped here; a tween runs on without anyone holding one.
    Tween::To([&] { return a; }, [&](const glm::vec2& v) { a = v; }, glm::vec2(4, -2), 0.2f)
        .SetEase(Ease::Linear);
    // This one keeps the default ease, so only its end value is checked.
    Tween::To([&] { return c; }, [&](const glm::vec4& v) { c = v; }, glm::vec4(1, 1, 1, 0), 0.2f);
    Tween::To([&] { return q; }, [&](const glm::quat& v) { q = v; }, QuatFromEuler({0, 10, 0}), 0.2f)
        .SetEase(Ease::Linear);
    f.Run(6);
    EXPECT_NEAR(a.x, 2.0f, 1e-4f);
    EXPECT_NEAR(a.y, -1.0f, 1e-4f);
    // Halfway along the 20 degree turn is 0; the long way round would stand at 180.
    EXPECT_NEAR(EulerFromQuat(q).y, 0.0f, 0.01f);
    f.Run(6);
    EXPECT_EQ(a, glm::vec2(4, -2));
    EXPECT_EQ(c.w, 0.0f);
    EXPECT_NEAR(EulerFromQuat(q).y, 10.0f, 0.01f);
}

TEST(Tween, ValueAndFromTweens) {
    TweenFixture f;
    std::vector<float> seen;
    // The setter runs once a frame and not at creation, so 0.1 s gives six values. The third,
    // seen[2], is 1 - 3/6 = 0.5.
    Tween::Value(1.0f, 0.0f, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    float x = 3.0f;
    // From swaps the ends: x starts at the given 9 and travels back to the 3 it held before.
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 9.0f, 0.1f).SetEase(Ease::Linear).From();
    EXPECT_EQ(x, 9.0f);  // From jumps to the given value at once
    f.Run(6);
    // Asserted rather than expected, since the lines below index into the vector.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NEAR(seen[2], 0.5f, 1e-4f);
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_EQ(x, 3.0f);
}

TEST(Tween, TransformShortcutsReachTheirEnds) {
    TweenFixture f;
    Transform& parent = f.MakeObject("Parent");
    parent.SetLocalPosition({10, 0, 0});
    Transform& t = f.engine.CreateObject("Child", &parent)->transform();
    // MoveTo works in world space: with the parent at x = 10, a world x of 1 is a local x of 1 -
    // 10 = -9, as checked below.
    MoveTo(t, {1, 2, 3}, 0.2f);
    ScaleTo(t, 2.0f, 0.2f);
    RotateTo(t, {-88.85f, 0.0f, 179.39f}, 0.2f);
    f.Run(12);
    EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.position().z, 3.0f, 1e-5f);
    EXPECT_NEAR(t.localPosition().x, -9.0f, 1e-5f);
    EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
    glm::vec3 e = EulerFromQuat(t.rotation());
    // The wanted angles take the same trip through a quaternion, because one rotation can be
    // written as different Euler angles.
    glm::vec3 want = EulerFromQuat(QuatFromEuler({-88.85f, 0.0f, 179.39f}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(e[i], want[i], 0.05f) << i;

    LocalMoveTo(t, {0, 5, 0}, 0.1f);
    MoveYTo(parent, 7.0f, 0.1f);
    f.Run(6);
    EXPECT_NEAR(t.localPosition().y, 5.0f, 1e-5f);
    // MoveYTo changes y alone; x and z keep the parent's values.
    EXPECT_EQ(parent.position(), glm::vec3(10, 7, 0));
}

TEST(Tween, RotateToTurnsEachAngleTheShortWay) {
    TweenFixture f;
    Transform& t = f.MakeObject();
    t.SetEulerAngles({0, 0, 350});
    RotateTo(t, {0, 0, 20}, 0.2f).SetEase(Ease::Linear);
    f.Run(6);  // halfway through a 30 degree turn across 0
    // From 350 the short way to 20 is 30 degrees, so halfway is 365, read back as 5. The long way
    // would pass 185.
    EXPECT_NEAR(EulerFromQuat(t.rotation()).z, 5.0f, 0.01f);
}

TEST(Tween, RotateBySpinsWholeTurnsAboutItsOwnAxis) {
    TweenFixture f;
    Transform& t = f.MakeObject();
    t.SetLocalEulerAngles({30, 0, 10});
    const glm::quat start = t.localRotation();
    RotateBy(t, {0, 0, 5 * 360.0f}, 0.5f).SetEase(Ease::Linear);
    f.Run(3);  // 0.05 s: a tenth of five turns is half a turn
    // Two unit quaternions stand for the same rotation when their dot product is 1 or -1, hence
    // the absolute value. Multiplying the half turn on the right applies it about the object's own
    // axis.
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), start * QuatFromEuler({0, 0, 180}))), 1.0f, 1e-4f);
    f.Run(27);
    // Five whole turns end where they began, so this alone could not tell a spin from no movement;
    // the half-turn check above does.
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), start)), 1.0f, 1e-5f);
}

TEST(Tween, PunchShakesAroundTheStartAndReturnsExactlyToIt) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    for (const Case c : {Case{1, 0.5f}, Case{1, 1.0f}, Case{10, 1.0f}, Case{3, 0.0f}}) {
        TweenFixture f;
        Transform& t = f.MakeObject();
        // Each axis has its own scale, so a punch that returned to a uniform scale would be
        // caught.
        t.SetLocalScale(glm::vec3(0.8f, 1.0f, 1.2f));
        PunchScale(t, glm::vec3(0.3f), 0.3f, c.vibrato, c.elasticity);
        // Both start outside the range the scale can take, so the first frame replaces them.
        float highest = 0, lowest = 10;
        for (int i = 0; i < 18; ++i) {
            f.Run(1);
            highest = std::max(highest, t.localScale().y);
            lowest = std::min(lowest, t.localScale().y);
        }
        EXPECT_EQ(t.localScale(), glm::vec3(0.8f, 1.0f, 1.2f)) << c.vibrato;
        // The scale is sampled once a frame and may miss the exact peak, so the highest value need
        // only lie between 1.15 and the full 1 + 0.3.
        EXPECT_GT(highest, 1.15f) << c.vibrato;
        EXPECT_LE(highest, 1.3f + 1e-5f) << c.vibrato;
        // Only a second swing with some elasticity goes back past the start.
        if (c.vibrato > 1 && c.elasticity > 0) {
            EXPECT_LT(lowest, 1.0f) << c.vibrato;
        } else {
            EXPECT_GE(lowest, 1.0f - 1e-5f) << c.vibrato;
        }
    }
}

TEST(Tween, LoopsRestartFromTheStartValue) {
    TweenFixture f;
    float x = 0.0f;
    int completions = 0;
    Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3)
                  .OnComplete([&] { ++completions; });
    f.Run(3);
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    f.Run(3);
    EXPECT_NEAR(x, 0.0f, 1e-3f);  // the first loop ended and the second begins from the start value
    f.Run(3);
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    // 3 + 3 + 3 + 9 = 18 frames, which is three loops of 0.1 s. OnComplete belongs to the last
    // loop alone.
    f.Run(9);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());

    Tween endless = Tween::To([&] { return x; }, [&](float v) { x = v; }, 5.0f, 0.1f).SetLoops(-1);
    // Ten seconds are a hundred loops of 0.1 s.
    f.Run(600);
    EXPECT_TRUE(endless.IsActive());
}

TEST(Tween, RealTimeTweenRunsAtTimeScaleZeroWhileGameTimeStandsStill) {
    TweenFixture f;
    Time::SetTimeScale(0.0f);
    float game = 0.0f, real = 0.0f;
    Tween g = Tween::To([&] { return game; }, [&](float v) { game = v; }, 1.0f, 0.4f);
    // SetUpdate(true) puts this tween on real time, so a time scale of 0 does not hold it.
    Tween r = Tween::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.4f).SetUpdate(true);
    f.Run(24);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_TRUE(r.IsComplete());
    EXPECT_TRUE(g.IsActive());
    Time::SetTimeScale(0.5f);
    // At half speed 24 frames give 0.2 s of game time, half of what the tween needs; the next 24
    // bring it to 0.4 s.
    f.Run(24);
    EXPECT_GT(game, 0.0f);
    EXPECT_FALSE(g.IsComplete());
    f.Run(24);
    EXPECT_TRUE(g.IsComplete());
}

TEST(Tween, KillWithAndWithoutComplete) {
    TweenFixture f;
    float a = 0, b = 0;
    int doneA = 0, doneB = 0;
    Tween ta = Tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).OnComplete([&] { ++doneA; });
    Tween tb = Tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).OnComplete([&] { ++doneB; });
    f.Run(6);
    // Noted before the kill, to show later that a plain kill leaves the value where it stood.
    float stoodAt = a;
    ta.Kill();
    tb.Kill(true);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(doneB, 1);
    EXPECT_TRUE(tb.IsComplete());
    f.Run(60);
    EXPECT_EQ(a, stoodAt);
    EXPECT_EQ(doneA, 0);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta.IsComplete());
    // Killing again, or a handle that never held a tween, does nothing.
    ta.Kill(true);
    Tween().Kill(true);
    EXPECT_EQ(doneA, 0);
    EXPECT_FALSE(Tween().IsActive());
}

TEST(Tween, CallbacksMayCreateAndKillTweens) {
    TweenFixture f;
    float x = 0, y = 0, z = 0;
    Tween victim = Tween::To([&] { return z; }, [&](float v) { z = v; }, 1.0f, 1.0f);
    Tween follow;
    // The callback captures `first` by reference while it is still being initialised. That works
    // because the callback runs only during a later frame, when the handle has been assigned.
    Tween first = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f).OnComplete([&] {
        victim.Kill();
        follow = Tween::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.1f);
        first.Kill(true);  // its own handle, from its own callback: harmless
    });
    f.Run(6);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(follow.IsActive());
    EXPECT_EQ(y, 0.0f);  // a tween made during the step starts in the next frame
    f.Run(6);
    EXPECT_EQ(y, 1.0f);
}

TEST(Tween, KillWithCompleteFromItsOwnOnStartFinishesAfterTheCallback) {
    TweenFixture f;
    float x = 0;
    int completions = 0;
    // Declared before it is assigned so that the OnStart callback can capture the handle it kills.
    Tween t;
    t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f)
            .OnStart([&] { t.Kill(true); })
            .OnComplete([&] { ++completions; });
    // One frame starts the tween, and the kill asked for inside OnStart then takes it to its end,
    // though 1 s of play was due.
    f.Run(1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, ExceptionInACallbackKillsOnlyThatTween) {
    TweenFixture f;
    float x = 0;
    Tween bad =
        Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.0f, 1.0f);
    Tween good = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f);
    // The exception must not escape from the frame either, or this call would fail the test.
    f.Run(6);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(x, 1.0f);
}

}  // namespace
}  // namespace fl::test
