#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Euler.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"

namespace fl::test {
namespace {

// Frames of 1/60 s until `seconds` of game time have passed (the frame at which an item at that time is due).
int FrameAt(double seconds) {
    return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

TEST(Sequence, WinPieceShowLastsExactlyItsTable) {
    // Scale 0.3 s, joined 0.8 s rise and turn; appended 0.25 s scale joined with a 0.5 s move: 1.3 s in all.
    TweenFixture f;
    Transform& t = f.MakeObject();
    const glm::vec3 mergePoint(1, 2, 3);
    t.SetPosition(mergePoint);
    t.SetLocalScale(glm::vec3(0));
    const glm::vec3 target(2.0f);
    std::vector<std::string> events;
    Sequence s = Sequence::Create();
    s.Append(
         ScaleTo(t, target * 1.2f, 0.3f).SetEase(Ease::OutBack).OnComplete([&] { events.push_back("a"); }))
        .Join(MoveYTo(t, mergePoint.y + 20.0f, 0.8f).SetEase(Ease::OutCubic))
        .Join(RotateTo(t, {-88.85f, 0.0f, 179.39f}, 0.8f).SetEase(Ease::OutCubic))
        .Append(ScaleTo(t, target, 0.25f).SetEase(Ease::InOutSine).OnStart([&] { events.push_back("d"); }))
        .Join(MoveTo(t, mergePoint + glm::vec3(0, 2, 0), 0.5f).SetEase(Ease::InOutSine))
        .OnComplete([&] { events.push_back("done"); });
    EXPECT_NEAR(s.Duration(), 1.3f, 1e-6f);

    f.Run(FrameAt(0.3) - 1);
    EXPECT_TRUE(events.empty());
    f.Run(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a"}));
    EXPECT_EQ(t.localScale(), target * 1.2f);
    f.Run(FrameAt(0.8) - FrameAt(0.3) - 1);
    EXPECT_EQ(events.size(), 1u);  // d waits for the 0.8 s rise, not for the 0.3 s scale
    f.Run(1);
    EXPECT_EQ(events.back(), "d");
    EXPECT_NEAR(t.position().y, mergePoint.y + 20.0f, 1e-4f);
    f.Run(FrameAt(1.3) - FrameAt(0.8) - 1);  // frame 77
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(t.localScale(), target);  // d ended at 1.05 s
    f.Run(1);                           // frame 78: 1.3 s
    EXPECT_EQ(events.back(), "done");
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(t.position(), mergePoint + glm::vec3(0, 2, 0));
}

TEST(Sequence, JoinStartsWithTheItemPlacedLastIncludingItsDelay) {
    // The coin rows: coin j joins with a delay of 0.02 j, so it starts at 0.02 j (j + 1) / 2; rows are
    // appended with a 0.15 s pause between them.
    TweenFixture f;
    std::vector<Transform*> coins;
    Sequence appear = Sequence::Create();
    const int rowSizes[] = {4, 4, 2};
    for (int r = 0; r < 3; ++r) {
        Sequence row = Sequence::Create();
        for (int j = 0; j < rowSizes[r]; ++j) {
            Transform& c = f.MakeObject("Coin");
            c.SetLocalScale(glm::vec3(0));
            coins.push_back(&c);
            row.Join(ScaleTo(c, 1.0f, 0.05f).SetEase(Ease::OutBack).SetDelay(0.02f * j));
        }
        appear.Append(row);
        if (r < 2) appear.AppendInterval(0.15f);
    }
    EXPECT_NEAR(appear.Duration(), 0.71f, 1e-6f);

    // First frame after each coin's start time at which its scale leaves 0.
    const double starts[] = {0, 0.02, 0.06, 0.12, 0.32, 0.34, 0.38, 0.44, 0.64, 0.66};
    std::vector<int> firstMoved(coins.size(), -1);
    for (int frame = 1; frame <= 45; ++frame) {
        f.Run(1);
        for (size_t i = 0; i < coins.size(); ++i)
            if (firstMoved[i] < 0 && coins[i]->localScale().x != 0.0f) firstMoved[i] = frame;
    }
    for (size_t i = 0; i < coins.size(); ++i)
        EXPECT_EQ(firstMoved[i], static_cast<int>(std::floor(starts[i] * 60.0 + 1e-6)) + 1) << "coin " << i;
    EXPECT_TRUE(appear.IsComplete());  // 0.71 s, within the 0.75 s run
}

TEST(Sequence, JoinAfterAnIntervalStartsWithThePause) {
    // The jiggle: 0.15 s out, a 0.1 s pause with a 0.2 s snap-back joined at its start: 0.35 s in all.
    TweenFixture f;
    Transform& c = f.MakeObject("Coin");
    Sequence s = Sequence::Create();
    s.Join(LocalMoveTo(c, {10, 0, 0}, 0.15f))
        .Join(PunchScale(c, glm::vec3(0.3f), 0.15f, 1, 0.5f))
        .AppendInterval(0.1f)
        .Join(LocalMoveTo(c, {0, 0, 0}, 0.2f).SetEase(Ease::InBack));
    EXPECT_NEAR(s.Duration(), 0.35f, 1e-6f);
    f.Run(9);  // 0.15 s
    EXPECT_EQ(c.localPosition().x, 10.0f);
    EXPECT_EQ(c.localScale(), glm::vec3(1.0f));
    f.Run(1);
    EXPECT_NE(c.localPosition().x, 10.0f);  // no wait for the pause: the snap-back has begun
    f.Run(FrameAt(0.35) - 10 - 1);
    EXPECT_TRUE(s.IsActive());
    f.Run(1);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(c.localPosition(), glm::vec3(0.0f));
}

TEST(Sequence, InsertCallbacksAndOwnDelay) {
    TweenFixture f;
    std::vector<std::string> log;
    float x = 0;
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { log.push_back("at0"); })
        .Append(Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.2f).SetEase(Ease::Linear))
        .Insert(0.5f, Tween::Value(0, 1, 0.1f, [&](float) {}))
        .InsertCallback(0.1f, [&] { log.push_back("at0.1"); })
        .AppendCallback([&] { log.push_back("end"); })
        .SetDelay(0.5f)
        .OnStart([&] { log.push_back("start"); });
    EXPECT_NEAR(s.Duration(), 0.6f, 1e-6f);
    f.Run(FrameAt(0.5) - 1);
    EXPECT_TRUE(log.empty());
    f.Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "at0"}));
    f.Run(FrameAt(0.1));
    EXPECT_EQ(log.back(), "at0.1");
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    f.Run(FrameAt(0.6) - FrameAt(0.1) - 1);
    EXPECT_EQ(log.size(), 3u);
    f.Run(1);
    EXPECT_EQ(log.back(), "end");
    EXPECT_TRUE(s.IsComplete());
}

TEST(Sequence, EndlessLoopRestartsFromItsFirstStep) {
    // The objective pulse: up to 1.1x and back over 1 s each, for ever.
    TweenFixture f;
    Transform& t = f.MakeObject();
    Sequence s = Sequence::Create();
    s.Append(ScaleTo(t, 1.1f, 1.0f).SetEase(Ease::InOutSine))
        .Append(ScaleTo(t, 1.0f, 1.0f).SetEase(Ease::InOutSine))
        .SetLoops(-1)
        .SetLink(t.gameObject());
    for (int loop = 0; loop < 3; ++loop) {
        f.Run(60);
        EXPECT_NEAR(t.localScale().x, 1.1f, 1e-4f) << loop;
        f.Run(30);
        EXPECT_NEAR(t.localScale().x, 1.05f, 1e-3f) << loop;
        f.Run(30);
        EXPECT_NEAR(t.localScale().x, 1.0f, 1e-4f) << loop;
    }
    EXPECT_TRUE(s.IsActive());
    f.Run(30);
    s.Kill();  // where it stands
    float stood = t.localScale().x;
    f.Run(60);
    EXPECT_EQ(t.localScale().x, stood);
    EXPECT_GT(stood, 1.0f);
}

TEST(Sequence, CountedLoopsReplayCallbacksAndCompleteOnce) {
    TweenFixture f;
    int ticks = 0, done = 0;
    Sequence s = Sequence::Create();
    s.AppendInterval(0.1f).AppendCallback([&] { ++ticks; }).SetLoops(3).OnComplete([&] { ++done; });
    f.Run(60);  // one long frame would do the same
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(done, 1);
}

TEST(Sequence, OneLongFrameLandsEveryItemAndCallbackInOrder) {
    TweenFixture f;
    std::vector<std::string> log;
    float a = 0, b = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f).OnComplete([&] {
         log.push_back("a");
     }))
        .AppendCallback([&] { log.push_back("cb"); })
        .Append(Tween::To([&] { return b; }, [&](float v) { b = v; }, 2.0f, 0.1f).OnStart([&] {
            log.push_back("b-start a=" + std::to_string(static_cast<int>(a)));
        }))
        .OnComplete([&] { log.push_back("done"); });
    f.engine.Frame(0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b-start a=1", "done"}));
    EXPECT_EQ(b, 2.0f);
}

TEST(Sequence, RefusesStartedOrPlacedTweensAndChangesAfterItStarted) {
    TweenFixture f;
    float x = 0;
    Tween running = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    f.Run(1);
    Tween fresh = Tween::Value(0, 1, 0.5f, {});
    Sequence s = Sequence::Create();
    s.Append(running).Append(fresh);
    EXPECT_NEAR(s.Duration(), 0.5f, 1e-6f);  // only `fresh` was placed
    Sequence other = Sequence::Create();
    other.Append(fresh).Append(s);  // fresh is taken; s itself can be nested
    EXPECT_NEAR(other.Duration(), 0.5f, 1e-6f);
    s.AppendInterval(1.0f);  // refused: s is placed
    EXPECT_NEAR(s.Duration(), 0.5f, 1e-6f);
    fresh.Kill();  // refused: kill the sequence instead
    EXPECT_TRUE(fresh.IsActive());
    f.Run(1);
    other.AppendInterval(1.0f);  // refused: started
    EXPECT_NEAR(other.Duration(), 0.5f, 1e-6f);
    EXPECT_TRUE(running.IsActive());
    other.Kill();
    EXPECT_FALSE(fresh.IsActive());
}

TEST(Sequence, EmptySequenceCompletesOnItsFirstFrame) {
    TweenFixture f;
    int done = 0;
    Sequence s = Sequence::Create();
    s.OnComplete([&] { ++done; });
    f.Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(s.IsComplete());
}

}  // namespace
}  // namespace fl::test
