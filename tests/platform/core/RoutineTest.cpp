/*
 * Checks when routines and delayed Invoke calls resume, how they are stopped and that stopped ones
 * are freed. Most tests use Fixture, an engine with one Waiter, whose routines leave marks or
 * count their resumes. A test starts routines, runs an exact number of 1/60 s frames and compares
 * the marks, so the expected numbers follow from frames times step. Changing the time scale
 * between runs separates game time from real time.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class Waiter : public Component {
  public:
    std::vector<std::string> marks;
    int frames = 0;
    bool flag = false;

    Routine Seconds(float s) {
        marks.push_back("begin");
        co_await WaitForSeconds(s);
        // The frame number in the mark lets a test pin down the exact frame of the resume.
        marks.push_back("after-seconds@" + std::to_string(Time::frameCount()));
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        marks.push_back("after-realtime");
    }
    Routine Frames() {
        for (;;) {
            // Counting comes before the wait, so starting gives 1 and n further frames give n + 1.
            ++frames;
            co_await NextFrame();
        }
    }
    Routine Until() {
        // The condition reads the component through this, so the component must live as long as
        // the wait.
        co_await WaitUntil([this] { return flag; });
        marks.push_back("until");
    }
    Routine Inner() {
        marks.push_back("inner-begin");
        co_await NextFrame();
        marks.push_back("inner-end");
    }
    Routine Outer() {
        marks.push_back("outer-begin");
        // Inner runs up to its own first wait right here, and Outer goes on once Inner has
        // finished.
        co_await Inner();
        marks.push_back("outer-end");
    }
    Routine StopsItself() {
        marks.push_back("self-begin");
        co_await NextFrame();
        // Stopping from inside does not cut the running code short: the next mark is still made,
        // and the routine ends at the wait after it.
        StopAllRoutines();
        marks.push_back("self-continues-until-suspend");
        co_await NextFrame();
        marks.push_back("never");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

struct Fixture {
    // Must stay above w, whose initialiser creates an object in this engine; members are
    // initialised in the order they are declared.
    Engine engine;
    Waiter* w = engine.CreateObject("W")->AddComponent<Waiter>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.Frame(kStep);
    }
};

TEST(Routines, StartRunsUpToTheFirstWaitInsideTheCall) {
    Fixture f;
    f.w->StartRoutine(f.w->Seconds(1.0f));
    EXPECT_EQ(f.w->marks, (std::vector<std::string>{"begin"}));
}

TEST(Routines, WaitForSecondsCountsGameTimeAndStandsStillAtTimeScaleZero) {
    Fixture f;
    f.w->StartRoutine(f.w->Seconds(0.5f));
    f.w->StartRoutine(f.w->Realtime(0.5f));
    Time::SetTimeScale(0.0f);
    // 60 frames are a full second of real time, twice what the real-time wait needs, and no game
    // time at all.
    f.Run(60);
    EXPECT_EQ(f.w->marks, (std::vector<std::string>{"begin", "after-realtime"}))
        << "real-time waits go on at time scale 0, game-time waits do not";
    Time::SetTimeScale(1.0f);
    // 29/60 = 0.483 s of game time is not yet enough; the next frame reaches 0.5 s.
    f.Run(29);
    EXPECT_EQ(f.w->marks.size(), 2u);
    f.Run(1);
    ASSERT_EQ(f.w->marks.size(), 3u);
    // That is the 90th frame, 60 at scale zero and 30 running, and the count starts at 0, hence
    // 89.
    EXPECT_EQ(f.w->marks[2], "after-seconds@89")
        << "resumes in the frame in which 0.5 s of game time is reached";
}

TEST(Routines, NextFrameResumesOnceEachFrameAlsoAtTimeScaleZero) {
    Fixture f;
    f.w->StartRoutine(f.w->Frames());
    EXPECT_EQ(f.w->frames, 1);
    Time::SetTimeScale(0.0f);
    f.Run(5);
    // One count from the start and one for each of the five frames.
    EXPECT_EQ(f.w->frames, 6);
}

TEST(Routines, StopAllRoutinesEndsEveryWait) {
    Fixture f;
    f.w->StartRoutine(f.w->Seconds(0.1f));
    f.w->StartRoutine(f.w->Frames());
    f.w->StartRoutine(f.w->Until());
    f.w->StopAllRoutines();
    // Makes the condition true after the stop, so a wait that had survived would leave its mark.
    f.w->flag = true;
    f.Run(30);
    EXPECT_EQ(f.w->marks, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(f.w->frames, 1);
    EXPECT_EQ(f.engine.routines().count(), 0u) << "stopped frames are freed";
}

// A routine that stops another component's routines while the scheduler walks its list: the other's
// frames go once the pass ends, and every routine after it in the list still resumes in this frame.
TEST(Routines, StoppingOthersFromInsideARoutineKeepsThePassWhole) {
    Fixture f;
    struct Stopper : Component {
        Waiter* target = nullptr;
        Routine StopLater() {
            co_await NextFrame();
            target->StopAllRoutines();
        }
    };
    Stopper* stopper = f.engine.CreateObject("Stopper")->AddComponent<Stopper>();
    Waiter* other = f.engine.CreateObject("Other")->AddComponent<Waiter>();
    stopper->target = other;
    // The stopper comes first in the list, the stopped ones and another after it.
    stopper->StartRoutine(stopper->StopLater());
    other->StartRoutine(other->Frames());
    other->StartRoutine(other->Frames());
    f.w->StartRoutine(f.w->Frames());
    // The two stopped loops counted once each when started and are stopped in the first frame
    // before their turn, so they stay at 2. The last loop misses no frame: 1 + 3 = 4. It is also
    // the one routine left, as the stopper has run to its end.
    f.Run(3);
    EXPECT_EQ(other->frames, 2);
    EXPECT_EQ(f.w->frames, 4);
    EXPECT_EQ(f.engine.routines().count(), 1u);
}

TEST(Routines, StopRoutineEndsOnlyThatOne) {
    Fixture f;
    RoutineHandle h = f.w->StartRoutine(f.w->Frames());
    f.w->StartRoutine(f.w->Seconds(0.05f));
    f.w->StopRoutine(h);
    f.Run(10);
    EXPECT_EQ(f.w->frames, 1);
    // The marks are the begin and the end of the 0.05 s wait, which needs about three of the ten
    // frames.
    EXPECT_EQ(f.w->marks.size(), 2u);
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    Fixture f;
    f.w->StartRoutine(f.w->StopsItself());
    f.Run(5);
    EXPECT_EQ(f.w->marks, (std::vector<std::string>{"self-begin", "self-continues-until-suspend"}));
}

TEST(Routines, WaitUntilAndNestedRoutines) {
    Fixture f;
    f.w->StartRoutine(f.w->Until());
    f.w->StartRoutine(f.w->Outer());
    // Until was started first but leaves no mark here, because its condition is still false.
    f.Run(3);
    EXPECT_EQ(f.w->marks, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    f.w->flag = true;
    f.Run(1);
    EXPECT_EQ(f.w->marks.back(), "until");
}

TEST(Routines, DeactivatingOrDestroyingTheOwnerStopsThem) {
    Fixture f;
    f.w->StartRoutine(f.w->Frames());
    f.w->gameObject().SetActive(false);
    f.Run(3);
    EXPECT_EQ(f.w->frames, 1);
    f.w->gameObject().SetActive(true);
    // Activating the object does not bring the old routine back, so a new one is started to give
    // the destroy something to stop.
    f.w->StartRoutine(f.w->Frames());
    f.engine.Destroy(&f.w->gameObject());
    f.Run(3);
    EXPECT_EQ(f.engine.routines().count(), 0u);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    Fixture f;
    LogCapture log;
    f.w->gameObject().SetActive(false);
    EXPECT_FALSE(f.w->StartRoutine(f.w->Frames()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Routine couldn't be started because the game object 'W' is inactive!"));
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    Fixture f;
    LogCapture log;
    // Starting does not throw, since the exception comes after the first wait, when the scheduler
    // resumes the routine. The counting routine started after it still runs in each of the three
    // frames.
    f.w->StartRoutine(f.w->Throws());
    f.w->StartRoutine(f.w->Frames());
    f.Run(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: boom"));
    EXPECT_EQ(f.w->frames, 4);
}

class Invoker : public Component {
  public:
    int calls = 0;
    void Tick() { ++calls; }
};

TEST(Invoke, FiresAfterGameTimeAndCanBeCancelled) {
    Engine engine;
    auto* c = engine.CreateObject("I")->AddComponent<Invoker>();
    c->Invoke(&Invoker::Tick, 1.2f);
    EXPECT_TRUE(c->IsInvoking());
    // 71/60 = 1.183 s, one frame short of the 1.2 s delay.
    for (int i = 0; i < 71; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(c->calls, 0);
    engine.Frame(kStep);
    EXPECT_EQ(c->calls, 1) << "fires in frame 72, when 1.2 s of game time has passed";
    c->Invoke(&Invoker::Tick, 0.1f);
    c->CancelInvoke();
    // 20 frames are about 0.33 s, well past the cancelled 0.1 s.
    for (int i = 0; i < 20; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(c->calls, 1);
}

TEST(Invoke, APauseDelaysItByThePauseLength) {
    Engine engine;
    auto* c = engine.CreateObject("I")->AddComponent<Invoker>();
    c->Invoke(&Invoker::Tick, 1.2f);
    for (int i = 0; i < 30; ++i)
        engine.Frame(kStep);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 120; ++i)
        engine.Frame(kStep);
    Time::SetTimeScale(1.0f);
    // 30 frames before the pause and 41 after it make 71 running frames, again one short of 72.
    // The 120 paused frames add nothing.
    for (int i = 0; i < 41; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(c->calls, 0);
    engine.Frame(kStep);
    EXPECT_EQ(c->calls, 1);
}

TEST(FixedStep, NoPhysicsStepsAtTimeScaleZeroAndOneEveryFiftiethOfASecond) {
    Engine engine;
    for (int i = 0; i < 60; ++i)
        engine.Frame(kStep);
    // 60 frames make one second, and one second holds 50 steps of 0.02 s.
    EXPECT_EQ(engine.time().physicsStepCount, 50);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(engine.time().physicsStepCount, 50);
}

}  // namespace
}  // namespace fl::test
