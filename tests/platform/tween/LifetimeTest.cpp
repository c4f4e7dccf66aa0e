/*
 * Checks when tweens and sequences stop: when their target or linked object is destroyed, when
 * they are killed, and when the engine itself goes. Most cases step an engine by fixed 1/60 s
 * frames, then read the handles and the counters that the callbacks captured. Destruction takes
 * effect at the end of a frame, so a case that destroys an object runs at least one more frame
 * before it looks at the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/WaitForCompletion.h"

namespace fl::test {
namespace {

TEST(TweenLifetime, DestroyingTheTargetKillsItsTweensBeforeTheyTouchIt) {
    // Run under AddressSanitizer: any write into the freed transform fails the test.
    TweenFixture f;
    Transform& t = f.MakeObject();
    Transform& other = f.MakeObject("Other");
    int completions = 0;
    Tween move = MoveTo(t, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Sequence seq = Sequence::Create();
    seq.Append(ScaleTo(t, 2.0f, 0.5f)).Append(ScaleTo(other, 2.0f, 0.5f)).OnComplete([&] { ++completions; });
    Tween punch = PunchScale(t, glm::vec3(1), 1.0f).SetDelay(0.2f);
    // Ten frames are about 0.17 s: the move is running, the sequence is inside its first scale and
    // the punch still waits out its 0.2 s delay, so the target dies under a tween in each of these
    // states.
    f.Run(10);
    Destroy(&t.gameObject());
    f.Run(1);  // destroyed at the end of this frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_TRUE(seq.IsActive());  // its scale of `t` is skipped, the rest plays on
    // The sequence lasts 0.5 + 0.5 = 1 s, or 60 frames; 10 + 1 + 60 = 71 frames take it past its
    // end.
    f.Run(60);
    // The one completion is the sequence's. The move was killed by its target's death, which must
    // not call OnComplete.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_EQ(other.localScale(), glm::vec3(2.0f));
}

TEST(TweenLifetime, ASequenceItemWhoseTargetDiedBeforeItBeganNeverReadsIt) {
    TweenFixture f;
    Transform& t = f.MakeObject();
    // The getters below use the comma operator to count each read before returning 0, so any read
    // shows up here.
    int reads = 0;
    Sequence seq = Sequence::Create();
    seq.AppendInterval(0.5f)
        .Append(Tween::To([&] { return ++reads, 0.0f; }, [](float) {}, 1.0f, 0.5f).SetTarget(t))
        .Join(Tween::To([&] { return ++reads, 0.0f; }, [](float) {}, 1.0f, 0.5f).SetTarget(t))
        .AppendInterval(0.2f);
    // Both tweens are placed at 0.5 s, frame 30, so after ten frames neither has begun or read its
    // start value.
    f.Run(10);
    Destroy(&t.gameObject());
    // The whole sequence takes 0.5 + 0.5 + 0.2 = 1.2 s, or 72 frames, and 10 + 90 covers it: dead
    // items keep their time but do no work.
    f.Run(90);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(seq.IsComplete());
    // Finishing at once takes the same path.
    Transform& u = f.MakeObject("U");
    Sequence later = Sequence::Create();
    later.AppendInterval(1.0f).Append(
        Tween::To([&] { return ++reads, 0.0f; }, [](float) {}, 1.0f, 0.5f).SetTarget(u));
    Destroy(&u.gameObject());
    f.Run(1);
    // The sequence is still in its 1 s interval, so completing it has to pass over an item that
    // never began and whose target is gone.
    later.Kill(true);
    EXPECT_EQ(reads, 0);
}

TEST(TweenLifetime, LinkedTweenDiesWithItsObject) {
    TweenFixture f;
    GameObject* owner = f.engine.CreateObject("Owner");
    auto counter = std::make_shared<int>(0);
    // The setter holds its own copy of the shared pointer, so the use count tells whether the
    // tween's callback still exists.
    Tween t = Tween::Value(0, 1, 1.0f, [counter](float) { ++*counter; }).SetLink(*owner);
    Sequence s = Sequence::Create();
    s.AppendInterval(1.0f).SetLink(*owner);
    f.Run(3);
    EXPECT_EQ(*counter, 3);
    Destroy(owner);
    f.Run(1);
    // Dead as soon as the object is; no further updates; the captured state is released.
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    f.Run(10);
    // The fourth call came in the frame after Destroy: the object lives until that frame ends, so
    // its tween still gets that step.
    EXPECT_EQ(*counter, 4);
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(TweenLifetime, KillTweensOfStopsEveryTweenAndSequenceOnATarget) {
    TweenFixture f;
    Transform& hammer = f.MakeObject("Hammer");
    Transform& bystander = f.MakeObject("Bystander");
    bool struck = false;
    Sequence strike = Sequence::Create();
    strike.Append(MoveTo(hammer, {0, 3, 0}, 0.1f).SetEase(Ease::OutSine))
        .Append(MoveTo(hammer, {0, 0, 0}, 0.1f).SetEase(Ease::InSine))
        .OnComplete([&] { struck = true; });
    Tween spin = RotateBy(hammer, {0, 0, 90}, 1.0f);
    Tween other = ScaleTo(bystander, 3.0f, 0.5f);
    // Three frames are 0.05 s, halfway through the first move of the strike.
    f.Run(3);
    // The count is of whole tweens: the strike is one, though it holds two moves of the hammer,
    // and the spin is the other.
    EXPECT_EQ(KillTweensOf(hammer), 2);
    glm::vec3 stood = hammer.position();
    f.Run(30);
    EXPECT_FALSE(struck);
    EXPECT_FALSE(strike.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(hammer.position(), stood);
    EXPECT_TRUE(other.IsComplete());

    // With `complete`, each one jumps to its end and reports it.
    bool done = false;
    MoveTo(hammer, {9, 9, 9}, 5.0f).OnComplete([&] { done = true; });
    EXPECT_EQ(f.tweens().KillTweensOf(hammer, true), 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(hammer.position(), glm::vec3(9, 9, 9));
}

TEST(TweenLifetime, KillTweensLinkedToAndKillAll) {
    TweenFixture f;
    GameObject* a = f.engine.CreateObject("A");
    Tween ta = Tween::Value(0, 1, 1, {}).SetLink(*a);
    Tween tb = Tween::Value(0, 1, 1, {});
    EXPECT_EQ(f.tweens().KillTweensLinkedTo(*a), 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
    f.tweens().KillAll();
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(f.tweens().activeCount(), 0u);
}

TEST(TweenLifetime, HandlesOutliveTheEngineAndItsTweensAreReleased) {
    auto held = std::make_shared<int>(0);
    // Declared outside the block so that both handles are still there once the engine is
    // destroyed.
    Tween t;
    Sequence s;
    {
        Engine engine;
        Transform& tr = engine.CreateObject("X")->transform();
        t = MoveTo(tr, {1, 1, 1}, 1.0f).OnComplete([held] {});
        s = Sequence::Create();
        s.Append(Tween::Value(0, 1, 1, [held](float) {})).SetLoops(-1);
        engine.Frame(1.0f / 60);
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    // Killing through a handle whose engine is gone must do nothing, even when asked to complete.
    t.Kill(true);
    s.Kill();
    // The copies in the completion callback and in the endless sequence's setter are both
    // released, leaving only the local one.
    EXPECT_EQ(held.use_count(), 1);
}

TEST(TweenLifetime, CreatedWithoutAnEngineItReportsAndDoesNothing) {
    // There is no fixture here on purpose. With an engine current the rest would prove nothing, so
    // the test stops at once.
    ASSERT_FALSE(Engine::HasCurrent());
    LogCapture log;
    float x = 0;
    Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween: created with no engine running; it does nothing"));
}

class Waiter : public Component {
  public:
    std::vector<std::string> marks;
    Routine Show(Transform& target) {
        Sequence s = Sequence::Create();
        s.Append(ScaleTo(target, 2.0f, 0.2f)).OnComplete([this] { marks.push_back("complete"); });
        co_await WaitForCompletion(s);
        marks.push_back("resumed@" + std::to_string(Time::frameCount()));
    }
    // The handle is taken by value, so the suspended coroutine keeps its own copy for as long as
    // it waits.
    Routine WaitOnKilled(Tween t) {
        co_await WaitForCompletion(t);
        marks.push_back("resumed-after-kill");
    }
};

TEST(TweenLifetime, WaitForCompletionResumesARoutineAfterTheTweenCompletes) {
    TweenFixture f;
    Transform& target = f.MakeObject();
    Waiter* w = f.engine.CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Show(target));
    f.Run(12);  // frames 0..11: the tween completes in frame 11's tween step
    EXPECT_EQ(w->marks, (std::vector<std::string>{"complete"}));
    f.Run(1);  // routines resume before tweens, so the wait ends in the next frame
    EXPECT_EQ(w->marks, (std::vector<std::string>{"complete", "resumed@12"}));

    // Looping for ever, this tween never completes, so only the kill can end the wait. The 30
    // frames below cover five of its 0.1 s loops.
    Tween endless = Tween::Value(0, 1, 0.1f, {}).SetLoops(-1);
    w->StartRoutine(w->WaitOnKilled(endless));
    f.Run(30);
    EXPECT_EQ(w->marks.size(), 2u);
    endless.Kill();
    // The kill does not resume the routine on the spot in this check; it gets a frame in which to
    // take its turn.
    f.Run(1);
    EXPECT_EQ(w->marks.back(), "resumed-after-kill");
}

}  // namespace
}  // namespace fl::test
