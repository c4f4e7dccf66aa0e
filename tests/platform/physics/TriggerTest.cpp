#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace fl::test {
namespace {

class TriggerTest : public PhysicsTest {
  protected:
    GameObject* zone = nullptr;
    void SetUp() override {
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<Collider>()->SetIsTrigger(true);
        Listen(zone);
    }
    // A ball that floats through the zone at `speed` along x, starting at x0.
    Rigidbody* Drifter(const std::string& name, float x0, float speed) {
        Rigidbody* rb = Ball(name, {x0, 0, 0}, 0.25f);
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }
    // Takes a copy, so the log itself keeps its full lines. A line without " @" passes unchanged,
    // since find then gives npos and substr takes the whole string.
    std::vector<std::string> Without(std::vector<std::string> lines) {
        for (auto& l : lines)
            l = l.substr(0, l.find(" @"));
        return lines;
    }
};

TEST_F(TriggerTest, EnterAndExitReachTheZoneAndThePieceWithoutBlocking) {
    // Radius 0.25 against a face at x -1: contact begins near x -1.25 and ends near 1.25, and two
    // seconds at speed 4 carry the ball to about x 5.
    Rigidbody* rb = Drifter("Ball", -3, 4);
    Listen(&rb->gameObject());
    RunSeconds(2);
    EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball",
                                                      "Ball exit Zone"}));
    EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f);
}

TEST_F(TriggerTest, LeavingByDisableDeactivateOrDestroyCountsAsAnExitInThatFrame) {
    enum class How { Disable, Deactivate, Destroy };
    for (How how : {How::Disable, How::Deactivate, How::Destroy}) {
        log.clear();
        Rigidbody* rb = Drifter("Ball", -1.5f, 3);
        RunSeconds(0.5f);  // inside now
        // Stopped near the centre (-1.5 + 3 * 0.5 = 0), the ball can't drift out, so an exit can
        // only come from the switch-off below.
        rb->SetVelocity({0, 0, 0});
        RunSteps(1);
        ASSERT_EQ(Without(log), std::vector<std::string>{"Zone enter Ball"});
        if (how == How::Disable) rb->gameObject().GetComponent<Collider>()->SetEnabled(false);
        if (how == How::Deactivate) rb->gameObject().SetActive(false);
        if (how == How::Destroy) engine.Destroy(&rb->gameObject());
        // Never inside the call that removed it; within the next frame, whatever that frame holds.
        EXPECT_EQ(Without(log), std::vector<std::string>{"Zone enter Ball"});
        engine.Frame(kFrame);
        EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
        // Further steps must not report the same exit again.
        RunSteps(2);
        EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
        // The Destroy round has already lost its object, so rb must not be touched there. The
        // other two still have theirs, which would otherwise sit in the zone during the next
        // round.
        if (how != How::Destroy) engine.Destroy(&rb->gameObject());
        RunSteps(1);
    }
}

// Switches a collider off from its Update at a chosen frame and notes what the log held around the call and
// at LateUpdate, so a test can tell where the exit was delivered.
class SwitchOffInUpdate : public Component {
  public:
    Collider* target = nullptr;
    std::vector<std::string>* log = nullptr;
    int64_t atFrame = -1;
    size_t linesBefore = 0, linesAfter = 0, linesAtLateUpdate = 0;
    bool done = false;

    void Update() override {
        if (done || engine().time().frameCount != atFrame) return;
        linesBefore = log->size();
        target->SetEnabled(false);
        linesAfter = log->size();
        done = true;
    }
    void LateUpdate() override {
        // Zero stands for "not noted yet". The log already holds the enter line by then, so the
        // first note is above zero and later frames leave it alone.
        if (done && linesAtLateUpdate == 0) linesAtLateUpdate = log->size();
    }
};

TEST_F(TriggerTest, ACollidersExitFromInsideUpdateComesAtTheDispatchPointAfterUpdateAtAnyTimeScale) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        log.clear();
        // The ball needs running time to drift in; the scale under test is set only once it is
        // inside.
        Time::SetTimeScale(1.0f);
        Rigidbody* rb = Drifter("Ball", -1.5f, 3);
        RunSeconds(0.5f);
        rb->SetVelocity({0, 0, 0});
        RunSteps(1);
        ASSERT_EQ(Without(log), std::vector<std::string>{"Zone enter Ball"});
        Time::SetTimeScale(scale);
        GameObject* driver = engine.CreateObject("Driver");
        auto* s = driver->AddComponent<SwitchOffInUpdate>();
        s->target = rb->gameObject().GetComponent<Collider>();
        s->log = &log;
        s->atFrame = engine.time().frameCount + 1;  // its Start comes first
        // Kept to show that at scale 0 the two frames ran no fixed step, so the exit must have
        // come from the frame itself.
        int64_t steps = step();
        engine.Frame(kFrame);
        engine.Frame(kFrame);
        ASSERT_TRUE(s->done);
        EXPECT_EQ(s->linesAfter, s->linesBefore) << "the exit ran inside SetEnabled";
        // Two lines are the enter and the exit; a count of 1 would mean the exit came after
        // LateUpdate.
        EXPECT_EQ(s->linesAtLateUpdate, 2u) << "the exit was not delivered between Update and LateUpdate";
        EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
        if (scale == 0.0f) {
            EXPECT_EQ(step(), steps) << "no fixed step may have delivered it";
        }
        engine.Destroy(driver);
        engine.Destroy(&rb->gameObject());
        engine.Frame(kFrame);
    }
    // The scale is static and the last round leaves it at 0, which would stop time for later
    // tests.
    Time::SetTimeScale(1.0f);
}

TEST_F(TriggerTest, APieceSwitchedOffByTheEnterCallbackStillLeavesAfterEntering) {
    Rigidbody* rb = Drifter("Ball", -1.5f, 3);
    // The piece's own enter runs first or second; either way the zone must see enter before exit.
    Listen(&rb->gameObject())->onEnter = [rb](Collider&) {
        rb->gameObject().GetComponent<Collider>()->SetEnabled(false);
    };
    RunSeconds(1);
    std::vector<std::string> zoneLines;
    // Keeps the lines that start with "Zone". The ball listens too, and its lines may fall on
    // either side of the zone's.
    for (const auto& l : Without(log))
        if (l.rfind("Zone", 0) == 0) zoneLines.push_back(l);
    EXPECT_EQ(zoneLines, (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
}

TEST_F(TriggerTest, SwitchingTheTriggerOffLetsEveryPieceInsideLeave) {
    Drifter("A", -1.5f, 3);
    Drifter("B", 1.5f, -3);
    // At speed 3 the balls reach about x -0.6 and 0.6: both inside, with 0.7 left between their
    // surfaces, so they don't collide.
    RunSeconds(0.3f);
    for (auto* rb : engine.FindObjectsOfType<Rigidbody>())
        rb->SetVelocity({0, 0, 0});
    RunSteps(1);
    zone->GetComponent<Collider>()->SetEnabled(false);
    engine.Frame(kFrame);
    auto lines = Without(log);
    // Counted rather than compared as a list, because the order of the two exits is left open.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone exit A"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone exit B"), 1);
}

TEST_F(TriggerTest, AStaticColliderInsideIsNoVisitor) {
    // Neither the post nor the zone has a rigidbody, so their overlap raises no event.
    Box("Post", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    RunSteps(3);
    EXPECT_TRUE(log.empty());
}

// A destroy at once from a callback would run the trigger exits it queues inside that callback, on objects
// the callback may still hold: it is refused and said (a debug build stops there), and the piece lives on.
class Stepper : public Component {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

using DestroyImmediateDeathTest = TriggerTest;

TEST_F(DestroyImmediateDeathTest, IsRefusedInsideAContactATriggerOrAFrameCallback) {
    enum class Where { TriggerEnter, Contact, Update };
    for (Where where : {Where::TriggerEnter, Where::Contact, Where::Update}) {
        SCOPED_TRACE(static_cast<int>(where));
        LogCapture captured;
        Rigidbody* rb = Drifter("Ball", -1.5f, 3);
        Ref<GameObject> ball(&rb->gameObject());
        auto destroyBall = [&] {
            if (ball) engine.DestroyImmediate(ball.get());
        };
        if (where == Where::TriggerEnter)
            zone->GetComponent<EventLog>()->onEnter = [&](Collider&) { destroyBall(); };
        if (where == Where::Contact) {
            Box("Wall", {-1.1f, 0, 0}, {0.1f, 2, 2});
            Listen(&rb->gameObject())->onContact = [&](const Collision&) { destroyBall(); };
        }
        if (where == Where::Update)
            engine.CreateObject("Stepper")->AddComponent<Stepper>()->onUpdate = destroyBall;
        EXPECT_DEBUG_DEATH(RunSeconds(0.5f), "DestroyImmediate called while the engine calls components");
#ifdef NDEBUG
        EXPECT_TRUE(ball);
        const std::vector<std::string> lines = captured.Texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with(
                "DestroyImmediate(\"Ball\") refused: it was called while the engine calls");
        }));
#endif
        for (auto* o : engine.activeScene().GetRootGameObjects())
            if (o != zone) engine.DestroyImmediate(o);
        zone->GetComponent<EventLog>()->onEnter = nullptr;
    }
}

}  // namespace
}  // namespace fl::test
