#include "PhysicsFixture.h"
#include "platform/core/Scene.h"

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
    std::vector<std::string> Without(std::vector<std::string> lines) {
        for (auto& l : lines)
            l = l.substr(0, l.find(" @"));
        return lines;
    }
};

TEST_F(TriggerTest, EnterAndExitReachTheZoneAndThePieceWithoutBlocking) {
    Rigidbody* rb = Drifter("Ball", -3, 4);
    Listen(&rb->gameObject());
    RunSeconds(2);
    EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball",
                                                      "Ball exit Zone"}));
    EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f);
}

TEST_F(TriggerTest, LeavingByDisableDeactivateOrDestroyCountsAsAnExitAtOnce) {
    enum class How { Disable, Deactivate, Destroy };
    for (How how : {How::Disable, How::Deactivate, How::Destroy}) {
        log.clear();
        Rigidbody* rb = Drifter("Ball", -1.5f, 3);
        RunSeconds(0.5f);  // inside now
        rb->SetVelocity({0, 0, 0});
        RunSteps(1);
        ASSERT_EQ(Without(log), std::vector<std::string>{"Zone enter Ball"});
        if (how == How::Disable) rb->gameObject().GetComponent<Collider>()->SetEnabled(false);
        if (how == How::Deactivate) rb->gameObject().SetActive(false);
        if (how == How::Destroy) engine.Destroy(&rb->gameObject());
        if (how != How::Destroy) {
            EXPECT_EQ(Without(log).back(), "Zone exit Ball");
        }
        RunSteps(2);
        EXPECT_EQ(Without(log), (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
        if (how != How::Destroy) engine.Destroy(&rb->gameObject());
        RunSteps(1);
    }
}

TEST_F(TriggerTest, APieceSwitchedOffByTheEnterCallbackStillLeavesAfterEntering) {
    Rigidbody* rb = Drifter("Ball", -1.5f, 3);
    // The piece's own enter runs first or second; either way the zone must see enter before exit.
    Listen(&rb->gameObject())->onEnter = [rb](Collider&) {
        rb->gameObject().GetComponent<Collider>()->SetEnabled(false);
    };
    RunSeconds(1);
    std::vector<std::string> zoneLines;
    for (const auto& l : Without(log))
        if (l.rfind("Zone", 0) == 0) zoneLines.push_back(l);
    EXPECT_EQ(zoneLines, (std::vector<std::string>{"Zone enter Ball", "Zone exit Ball"}));
}

TEST_F(TriggerTest, SwitchingTheTriggerOffLetsEveryPieceInsideLeave) {
    Drifter("A", -1.5f, 3);
    Drifter("B", 1.5f, -3);
    RunSeconds(0.3f);
    for (auto* rb : engine.FindObjectsOfType<Rigidbody>())
        rb->SetVelocity({0, 0, 0});
    RunSteps(1);
    zone->GetComponent<Collider>()->SetEnabled(false);
    auto lines = Without(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone exit A"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone exit B"), 1);
}

TEST_F(TriggerTest, AStaticColliderInsideIsNoVisitor) {
    Box("Post", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    RunSteps(3);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace fl::test
