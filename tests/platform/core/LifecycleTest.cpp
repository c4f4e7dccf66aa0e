/*
 * Checks the order in which the engine calls components, services and routines, first within one
 * frame and then over an object's life from creation to destruction. Test components append names
 * to a Journal owned by the test, which steps the engine by hand with Frame and compares the list
 * with an expected sequence. The later tests hold Ref handles across frames to see when a
 * destroyed object or component really goes. Destroying is a request that Frame carries out, so
 * raw pointers to a destroyed object may be used only until that frame ends.
 */
#include <gtest/gtest.h>

#include "RecordingComponent.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Records which phase of the frame it is called in, through the engine's service hooks.
class PhaseService : public EngineService {
  public:
    // Must be set before the first frame, because the hooks below use it without a null check.
    Journal* journal = nullptr;
    void OnInput() override { journal->Add("input"); }
    void OnFixedStep(float) override { journal->Add("physics"); }
    void OnTweens() override { journal->Add("tweens"); }
    void OnLateFrame() override { journal->Add("ui"); }
    void OnRender() override { journal->Add("render"); }
};

// Both loops wait before they log, so starting them leaves no entry and each later resume leaves
// exactly one. The delayed call needs no loop: it logs once.
class RoutineMarker : public Component {
  public:
    Journal* journal = nullptr;
    void Start() override {
        StartRoutine(FrameLoop());
        StartRoutine(PhysicsLoop());
        Invoke(&RoutineMarker::Delayed, 0.0f);
    }
    void Delayed() { journal->Add("invoke"); }
    Routine FrameLoop() {
        for (;;) {
            co_await NextFrame();
            journal->Add("routine");
        }
    }
    Routine PhysicsLoop() {
        for (;;) {
            co_await NextPhysicsStep();
            journal->Add("after-physics");
        }
    }
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.AddService<PhaseService>().journal = &j;
    GameObject* go = engine.CreateObject("A");
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    r->recordFrames = true;
    go->AddComponent<RoutineMarker>()->journal = &j;
    // This frame's 1/60 s is shorter than the 0.02 s physics step. What is left over, about 0.0167
    // s, plus the 0.02 s of the next frame gives about 0.0367 s: enough for one step, too little
    // for two.
    engine.Frame(kStep);  // starts everything; routines begin waiting
    // Removes r.Start and invoke, which belong to the starting frame, so that the comparison
    // covers a single steady frame.
    j.calls.clear();
    // A frame long enough for exactly one fixed step.
    engine.Frame(0.02f);
    // The fixed-step group comes first and is complete before Update: component callback, service,
    // then routines waiting for physics. Routines waiting for the next frame resume between Update
    // and the tweens, and LateUpdate sees the tweened values.
    std::vector<std::string> expected = {"input",    "r.FixedUpdate", "physics", "after-physics",
                                         "r.Update", "routine",       "tweens",  "r.LateUpdate",
                                         "ui",       "render"};
    EXPECT_EQ(j.calls, expected);
}

TEST(FrameOrder, InvokeWithZeroDelayFiresInThePhaseAfterRoutines) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    go->AddComponent<RoutineMarker>()->journal = &j;
    engine.Frame(kStep);
    // Neither loop appears because each has just reached its first wait. A delay of zero is
    // already due in the frame whose Start asked for it, so the call does not slip to the next
    // one.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"invoke"}));
}

TEST(Lifecycle, AwakeEnableStartAndDestroyOrder) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    // Awake and OnEnable ran inside AddComponent (the journal was set afterwards), Start waits for the frame.
    EXPECT_TRUE(j.calls.empty());
    engine.Frame(kStep);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"r.Start"}));
    // Switching off and on again repeats OnDisable and OnEnable but not Start, which runs once in
    // a component's life.
    go->SetActive(false);
    go->SetActive(true);
    // An enabled component gets OnDisable before OnDestroy, which accounts for the second
    // r.OnDisable in the list below.
    engine.Destroy(go);
    EXPECT_TRUE(go->IsAlive()) << "destroy waits for the end of the frame";
    engine.Frame(kStep);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"r.Start", "r.OnDisable", "r.OnEnable", "r.OnDisable",
                                                 "r.OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectRunsNothingUntilActivated) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* parent = engine.CreateObject("Parent");
    // With the parent inactive before the child exists, AddComponent holds back Awake and
    // OnEnable. The journal is therefore in place when they do run, and r.Awake shows up here,
    // unlike in the test above.
    parent->SetActive(false);
    GameObject* child = engine.CreateObject("Child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->journal = &j;
    engine.Frame(kStep);
    EXPECT_TRUE(j.calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Activation calls Awake and OnEnable; Start still follows the usual path through a frame.
    parent->SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

// Execution order is stored per registered type, so the test needs two types of its own even
// though they add nothing to Recorder.
class Early : public Recorder {};
class Late : public Recorder {};

// The components are added in the order late, plain, early, the reverse of what is expected, so
// adding order cannot make the test pass. The plain Recorder is given no order here and falls
// between -10 and 10.
TEST(Lifecycle, StartFollowsTheTypesExecutionOrder) {
    TypeRegistry::Global().Register<Late>("TestLate").executionOrder = 10;
    TypeRegistry::Global().Register<Early>("TestEarly").executionOrder = -10;
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    auto* late = go->AddComponent<Late>();
    late->journal = &j;
    late->tag = "late";
    auto* plain = go->AddComponent<Recorder>();
    plain->journal = &j;
    plain->tag = "plain";
    auto* early = go->AddComponent<Early>();
    early->journal = &j;
    early->tag = "early";
    engine.Frame(kStep);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"early.Start", "plain.Start", "late.Start"}));
}

// Adds a component and destroys another inside Update: the loop must neither call the new one this frame nor
// touch freed memory.
class Mutator : public Component {
  public:
    GameObject* victim = nullptr;
    Journal* journal = nullptr;
    // Without this guard the second frame would add another Recorder and pass the dead victim to
    // Destroy.
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        auto* r = gameObject().AddComponent<Recorder>();
        r->journal = journal;
        r->recordFrames = true;
        r->tag = "new";
        engine().Destroy(victim);
    }
};

TEST(Lifecycle, CallbacksMayAddAndDestroyDuringTheLoop) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* victim = engine.CreateObject("Victim");
    auto* vr = victim->AddComponent<Recorder>();
    vr->journal = &j;
    vr->tag = "victim";
    GameObject* go = engine.CreateObject("A");
    auto* m = go->AddComponent<Mutator>();
    m->victim = victim;
    m->journal = &j;
    // The raw pointer dangles after the first frame; the handle can still be asked.
    Ref<GameObject> victimRef(victim);
    engine.Frame(kStep);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(j.Has("new.Update")) << "a component added during Update waits for its Start";
    // The new component gets both its Start and its first Update in this second frame.
    engine.Frame(kStep);
    EXPECT_TRUE(j.Has("new.Start"));
    EXPECT_TRUE(j.Has("new.Update"));
}

// Destroys its own object when created, as a duplicate singleton does.
class SelfDestroyer : public Recorder {
  public:
    void Awake() override {
        Recorder::Awake();
        // Awake runs inside AddComponent on an active object, so the destroy is queued before any
        // frame has run.
        engine().Destroy(&gameObject());
    }
};

TEST(Lifecycle, AnObjectDestroyedWhenCreatedGetsNoStart) {
    Journal j;
    Engine engine;
    GameObject* go = engine.CreateObject("Dup");
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    go->AddComponent<SelfDestroyer>();
    // The Recorder was added before the self-destroyer and was waiting for its Start. The queued
    // destroy cancels that Start, while OnDestroy still comes.
    engine.Frame(kStep);
    EXPECT_FALSE(j.Has("r.Start"));
    EXPECT_TRUE(j.Has("r.OnDestroy"));
}

TEST(Refs, TestFalseOnceTheObjectIsDestroyed) {
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> objRef(go);
    Ref<Recorder> compRef(r);
    // A handle converted to the base type follows the same component and must turn false together
    // with the one it came from.
    Ref<Component> baseRef = compRef;
    EXPECT_TRUE(objRef && compRef && baseRef);
    // Destroying the object takes its components along, so the component handles go as well.
    engine.Destroy(go);
    engine.Frame(kStep);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(compRef.get(), nullptr);
    EXPECT_TRUE(compRef == nullptr);
}

TEST(Refs, DestroyingAComponentLeavesItsObject) {
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    Ref<Recorder> r(go->AddComponent<Recorder>());
    engine.Destroy(r.get());
    // The lookup skips the component as soon as Destroy is called, although it is removed in the
    // next frame.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component queued for destroy is no longer found";
    engine.Frame(kStep);
    EXPECT_FALSE(r);
    EXPECT_TRUE(go->IsAlive());
}

TEST(Destroy, DelayedDestroyWaitsGameTime) {
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    Ref<GameObject> ref(go);
    engine.Destroy(go, 0.5f);
    // 29 frames make 29/60 = 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    for (int i = 0; i < 29; ++i)
        engine.Frame(kStep);
    EXPECT_TRUE(ref);
    engine.Frame(kStep);
    EXPECT_FALSE(ref) << "gone in the frame in which 0.5 s of game time has passed";
}

TEST(Destroy, DestroyingAParentTakesItsChildren) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->journal = &j;
    Ref<GameObject> childRef(child);
    engine.Destroy(parent);
    engine.Frame(kStep);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(j.Has("r.OnDestroy"));
    // Zero objects shows that parent and child both left the scene, not merely that their handles
    // were cleared.
    EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

}  // namespace
}  // namespace fl::test
