// The danger zone with real physics: pieces drift into and out of a trigger box at set speeds; the boundary
// counts them and starts or cancels the game manager's countdown.
#include <string>
#include <vector>

#include "FlowWorld.h"
#include "flow/GameBoundary.h"
#include "merge/MergeOnContact.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fl::test {
namespace {

constexpr const char* kStarted = "🟠 Boundary: Countdown started. Current balls in zone: ";
constexpr const char* kFast = "🚫 Boundary: Ball entered while moving fast — ignoring for now.";
constexpr const char* kReset = "🔄 Game Boundary trigger state reset.";
constexpr const char* kCanceled = "🟢 Boundary: Countdown canceled. All balls exited the zone.";

class GameBoundaryTest : public FlowWorld {
  public:
    bool withManager = true;

    void SetUp() override {
        FlowWorld::SetUp();
        parts.extra = [this](Scene& s) {
            // A 2 x 2 x 2 box around the origin.
            GameObject* zone = s.CreateDormant("Zone", std::make_unique<Transform>(), nullptr);
            zone->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
            zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
            zone->AddComponent<GameBoundary>();
            if (!withManager) engine.DestroyImmediate(s.Find("GameManager"));
        };
    }

    GameBoundary& boundary() { return *Find("Zone")->GetComponent<GameBoundary>(); }

    // A piece of radius 0.25 floating at `speed` along x from x0, on its own row of z so pieces never touch.
    Rigidbody* Drifter(float x0, float speed, bool piece = true) {
        GameObject* go = engine.CreateObject("Piece" + std::to_string(drifters_));
        go->transform().SetPosition({x0, 0, -0.6f + 0.6f * static_cast<float>(drifters_++ % 3)});
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        if (piece) go->AddComponent<MergeOnContact>();
        Rigidbody* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }
    // Moves in at `speed` from just outside and stops inside.
    Rigidbody* EnterAndStop(float speed, bool piece = true) {
        Rigidbody* rb = Drifter(-1.3f, speed, piece);
        FramesUntil([&] { return rb->transform().position().x > -1.1f; });
        rb->SetVelocity({0, 0, 0});
        Frames(2);
        return rb;
    }
    void Leave(Rigidbody* rb) {
        rb->SetVelocity({10, 0, 0});
        Frames(30);
    }
    // The boundary's lines, in order.
    std::vector<std::string> BoundaryLines() const {
        std::vector<std::string> out;
        for (const std::string& t : log.Texts())
            if (t.find("Boundary") != std::string::npos) out.push_back(t);
        return out;
    }

  private:
    int drifters_ = 0;
};

TEST_F(GameBoundaryTest, FirstSlowPieceStartsTheCountdownAndTheLastToLeaveCancelsIt) {
    LoadLevel();
    gm().SetTimeLimit(60.0f);
    Rigidbody* a = EnterAndStop(0.45f);
    EXPECT_EQ(boundary().ballCount, 1);
    EXPECT_TRUE(boundary().isCountdownRunning);
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_TRUE(Shown("Canvas/HUD/CountdownText"));
    Rigidbody* b = EnterAndStop(0.45f);
    EXPECT_EQ(boundary().ballCount, 2);
    EXPECT_EQ(BoundaryLines(), std::vector<std::string>{std::string(kStarted) + "1"});

    Leave(a);
    EXPECT_EQ(boundary().ballCount, 1);
    EXPECT_TRUE(Shown("Canvas/HUD/CountdownText"));
    Leave(b);
    EXPECT_EQ(boundary().ballCount, 0);
    EXPECT_FALSE(boundary().isCountdownRunning);
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_FALSE(Shown("Canvas/HUD/CountdownText"));
    EXPECT_TRUE(Shown("Canvas/HUD/TimerText"));
    EXPECT_EQ(BoundaryLines(), (std::vector<std::string>{std::string(kStarted) + "1", kReset, kCanceled}));
}

TEST_F(GameBoundaryTest, EntrySpeedAboveTheLimitIsNotCountedWhileThePieceMoves) {
    struct Case {
        float speed;
        bool counted;
    };
    for (Case c : {Case{0.5f, true}, Case{0.6f, false}, Case{4.0f, false}}) {
        SCOPED_TRACE(c.speed);
        log.Clear();
        LoadLevel();
        Rigidbody* rb = Drifter(-1.3f, c.speed);
        FramesUntil([&] { return rb->transform().position().x > -0.9f; });
        EXPECT_EQ(boundary().ballCount, c.counted ? 1 : 0);
        EXPECT_EQ(GameManager::IsGameOver, c.counted);
        EXPECT_EQ(log.Contains(LogLevel::Info, kFast), !c.counted);
    }
}

// Every throw passes over the zone; a weak one lands short of the line and stays in it.
TEST_F(GameBoundaryTest, AFastPieceThatComesToRestInsideCountsThen) {
    LoadLevel();
    EnterAndStop(3.0f);
    Frames(2);
    EXPECT_EQ(boundary().ballCount, 1);
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_EQ(BoundaryLines(), (std::vector<std::string>{kFast, std::string(kStarted) + "1"}));
}

TEST_F(GameBoundaryTest, APiecePassingThroughLeavesTheCountOfThoseInside) {
    LoadLevel();
    EnterAndStop(0.45f);
    ASSERT_TRUE(GameManager::IsGameOver);
    Rigidbody* passing = Drifter(-1.3f, 6.0f);
    Frames(40);  // through and out
    ASSERT_GT(passing->transform().position().x, 1.5f);
    EXPECT_EQ(boundary().ballCount, 1);
    EXPECT_TRUE(GameManager::IsGameOver) << "the countdown goes on";
    EXPECT_FALSE(log.Contains(kCanceled));
}

TEST_F(GameBoundaryTest, ObjectsWithoutTheMergeRuleAreNotPieces) {
    LoadLevel();
    Leave(EnterAndStop(0.45f, /*piece=*/false));
    EXPECT_EQ(boundary().ballCount, 0);
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_TRUE(BoundaryLines().empty());
}

TEST_F(GameBoundaryTest, WithoutAGameManagerItCountsButStartsNothing) {
    withManager = false;
    LoadLevel();
    EnterAndStop(0.45f);
    EXPECT_EQ(boundary().ballCount, 1);
    EXPECT_FALSE(boundary().isCountdownRunning);
    EXPECT_FALSE(GameManager::IsGameOver);
}

// A countdown cancelled elsewhere (a merge) leaves the boundary armed: no new start until it has emptied.
TEST_F(GameBoundaryTest, StaysArmedAfterAnOutsideCancelUntilTheZoneEmpties) {
    LoadLevel();
    Rigidbody* a = EnterAndStop(0.45f);
    gm().CancelGameOverCountdown();
    ASSERT_FALSE(GameManager::IsGameOver);
    Rigidbody* b = EnterAndStop(0.45f);
    EXPECT_EQ(boundary().ballCount, 2);
    EXPECT_FALSE(GameManager::IsGameOver);
    Leave(a);
    Leave(b);
    EXPECT_FALSE(boundary().isCountdownRunning);
    EnterAndStop(0.45f);
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_EQ(log.Count(std::string(kStarted) + "1"), 2u);
}

TEST_F(GameBoundaryTest, OnceThePanelIsUpLeavingPiecesChangeNothing) {
    LoadLevel();
    Rigidbody* a = EnterAndStop(0.45f);
    Frames(335);  // 5.5 s of countdown and a little
    ASSERT_TRUE(Shown("Canvas/GameOverPanel"));
    // Frozen behind the panel; thaw only the physics step by hand to let the piece out.
    Time::SetTimeScale(1.0f);
    Leave(a);
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_TRUE(Shown("Canvas/GameOverPanel"));
    EXPECT_EQ(boundary().ballCount, 0);
}

}  // namespace
}  // namespace fl::test
