// The slingshot in a real scene: the press test, a press the UI took, the drag with its stretch and forward
// clamps, the throw impulse, the notices after a throw and their order, a drag cancelled by a pause or by
// smash mode, the band and the aim line.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "LaunchWorld.h"
#include "economy/PowerUpManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::length(a - b) <= tolerance;
}

class SlingshotTest : public LaunchWorld {
  protected:
    // Presses on the current piece and drags the pointer to `to`; the piece is left held.
    void Drag(const glm::vec3& to) {
        ASSERT_TRUE(current());
        ASSERT_TRUE(world().PressWorld(current()->transform().position()));
        ASSERT_TRUE(sling().isDragging);
        ASSERT_TRUE(world().MoveToWorld(to));
    }
    glm::vec3 Band(int i) { return sling().slingshotLine->GetPosition(i); }
};

struct PullCase {
    const char* name;
    const char* rotation;  // of the slingshot, Euler degrees
    glm::vec3 pointer;     // offset from the rest point
    glm::vec3 held;        // where the piece is held, from the rest point
    glm::vec3 velocity;    // right after the release (mass 1: the impulse)
};

TEST_F(SlingshotTest, APullPlacesThePieceWithinItsLimitsAndTheReleaseGivesOneImpulse) {
    const PullCase cases[] = {
        // Below 0.1: along the slingshot's forward axis with minForceMultiplier x shootForce.
        {"short pull", "[0, 0, 0]", {0.05f, 0, 0}, {0.05f, 0, 0}, {0, 0, 30}},
        {"short pull, turned", "[0, 90, 0]", {0, 0, -0.05f}, {0, 0, -0.05f}, {30, 0, 0}},
        // At 0.1 or more: back through the rest point with stretch x shootForce.
        {"long pull", "[0, 0, 0]", {0, 0, -1.5f}, {0, 0, -1.5f}, {0, 0, 45}},
        {"sideways pull", "[0, 0, 0]", {0.6f, 0, -0.8f}, {0.6f, 0, -0.8f}, {-18, 0, 24}},
        // Farther than maxStretch: exactly maxStretch from the rest point, in the pointer's direction.
        {"stretch clamp", "[0, 0, 0]", {0, 0, -5}, {0, 0, -2}, {0, 0, 60}},
        {"stretch clamp, diagonal", "[0, 0, 0]", {3, 0, -4}, {1.2f, 0, -1.6f}, {-36, 0, 48}},
        // Ahead of the rest point along forward: only the part across forward remains.
        {"forward clamp", "[0, 0, 0]", {1, 0, 0.5f}, {1, 0, 0}, {-30, 0, 0}},
        {"forward clamp, turned", "[0, 90, 0]", {0.5f, 0, 1}, {0, 0, 1}, {0, 0, -30}},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchScene scene;
        scene.slingshotRotation = c.rotation;
        Load(scene);
        GameObject* piece = current();
        Drag(kRest + c.pointer);
        EXPECT_TRUE(Near(piece->transform().position(), kRest + c.held));
        EXPECT_TRUE(Near(Band(1), kRest + c.held)) << "the band runs through the piece";
        EXPECT_FALSE(piece->GetComponent<Collider>()->enabled());

        world().Release();
        auto* rb = piece->GetComponent<Rigidbody>();
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_TRUE(piece->GetComponent<Collider>()->enabled());
        EXPECT_TRUE(Near(rb->velocity(), c.velocity, 1e-2f)) << rb->velocity().x << " " << rb->velocity().z;
        EXPECT_FALSE(sling().ball);
        EXPECT_FALSE(sling().ballRb);
        EXPECT_FALSE(sling().ballCol);
    }
}

TEST_F(SlingshotTest, APressOnSomethingInFrontOfThePieceStartsNoDrag) {
    Load();
    GameObject* piece = current();
    // A box halfway between the camera and the piece.
    glm::vec3 camera = Camera::main()->transform().position();
    GameObject* blocker = world().engine.CreateObject("Blocker");
    blocker->transform().SetPosition((camera + kSpawn) * 0.5f);
    blocker->AddComponent<BoxCollider>();

    ASSERT_TRUE(world().PressWorld(kSpawn));
    ASSERT_TRUE(world().MoveToWorld(kRest + glm::vec3(0, 0, -1.5f)));
    world().Release();
    EXPECT_FALSE(sling().isDragging);
    EXPECT_TRUE(Near(piece->transform().position(), kSpawn));
    EXPECT_TRUE(sling().ballRb);
    EXPECT_EQ(MoveManager::Instance->currentMoves, 10);
}

// A panel over the whole screen, as the UI draws one.
GameObject* CoverScreen(Engine& engine) {
    GameObject* canvas = CreateUiObject(engine, "Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = CreateUiObject(engine, "Panel", &canvas->transform());
    auto& rect = static_cast<RectTransform&>(panel->transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    panel->AddComponent<Image>();
    return canvas;
}

TEST_F(SlingshotTest, APressStaysOnTheSideItBeganOnUntilItsRelease) {
    Load();
    GameObject* piece = current();
    GameObject* panel = CoverScreen(world().engine);
    const glm::vec3 pull = kRest + glm::vec3(0, 0, -1.5f);

    // Begun on a panel over the piece, which then goes away: the UI's press to its end, never a throw.
    ASSERT_TRUE(world().PressWorld(piece->transform().position()));
    EXPECT_FALSE(sling().isDragging);
    panel->SetActive(false);
    ASSERT_TRUE(world().MoveToWorld(pull));
    world().Release();
    EXPECT_FALSE(sling().isDragging);
    EXPECT_TRUE(Near(piece->transform().position(), kSpawn));
    EXPECT_EQ(MoveManager::Instance->currentMoves, 10);

    // Begun on the piece, with the panel opening over it mid-drag: the world's press to its end, a throw.
    ASSERT_TRUE(world().PressWorld(piece->transform().position()));
    ASSERT_TRUE(sling().isDragging);
    panel->SetActive(true);
    ASSERT_TRUE(world().MoveToWorld(pull));
    world().Release();
    EXPECT_FALSE(sling().ballRb);
    EXPECT_EQ(MoveManager::Instance->currentMoves, 9);
}

// Sits on the game-over panel, which the last move shows from inside DeductMove: it sees whether the queue
// had been told of the throw by then.
class NoticeOrderProbe : public Component {
  public:
    bool shown = false;
    bool queueToldFirst = false;
    void OnEnable() override {
        shown = true;
        auto* spawner = FindObjectOfType<BallSpawner>();
        queueToldFirst = spawner && !spawner->currentBallInstance;
    }
};

TEST_F(SlingshotTest, EachThrowChargesOneMoveAndThenTellsTheQueueOnce) {
    Load();
    MoveManager::Instance->InitializeMoves(3);
    Throw(kRest + glm::vec3(0, 0, -1));
    EXPECT_EQ(MoveManager::Instance->currentMoves, 2);
    EXPECT_FALSE(current());
    UntilRefilled();
    // Told once: one promotion, and nothing further is scheduled.
    GameObject* promoted = current();
    world().Seconds(2.0f);
    EXPECT_EQ(current(), promoted);
    EXPECT_EQ(MoveManager::Instance->currentMoves, 2);

    MoveManager::Instance->InitializeMoves(1);
    GameObject* panel = world().Find("GameOver");
    ASSERT_TRUE(panel);
    auto* probe = panel->AddComponent<NoticeOrderProbe>();
    Throw(kRest + glm::vec3(0, 0, -1));
    EXPECT_TRUE(probe->shown);
    EXPECT_FALSE(probe->queueToldFirst);
    EXPECT_FALSE(current()) << "the queue was told after the move";
}

TEST_F(SlingshotTest, APauseDuringADragPutsThePieceBackAtTheRestPointAndThrowsNothing) {
    Load();
    GameObject* piece = current();
    Drag(kRest + glm::vec3(0.5f, 0, -1.5f));
    LineRenderer* aim = sling().aimLine.get();
    ASSERT_TRUE(aim);
    EXPECT_TRUE(aim->enabled());

    world().Back();  // the back key pauses
    ASSERT_TRUE(GameManager::IsPaused);
    EXPECT_FALSE(sling().isDragging);
    EXPECT_TRUE(Near(piece->transform().position(), kRest)) << "the rest point, not the spawn point";
    EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(piece->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(aim->enabled());

    world().Release();
    world().Back();
    ASSERT_FALSE(GameManager::IsPaused);
    world().Seconds(1.5f);
    EXPECT_EQ(current(), piece);
    EXPECT_TRUE(Near(piece->transform().position(), kRest));
    EXPECT_EQ(MoveManager::Instance->currentMoves, 10);
    // Still the slingshot's to throw.
    Throw(kRest + glm::vec3(0, 0, -1));
    EXPECT_GT(piece->GetComponent<Rigidbody>()->velocity().z, 1.0f);
}

TEST_F(SlingshotTest, SmashModeStartedDuringADragCancelsItLikeAPause) {
    LaunchScene scene;
    // The power-ups, and a piece on the board for the hammer to aim at.
    scene.more = R"(, {"name": "PowerUps", "components": [{"type": "PowerUpManager"}]},
        {"name": "Blue", "transform": {"position": [0, 0.4, 4]}, "components": [{"type": "Rigidbody"},
          {"type": "SphereCollider", "radius": 0.4}, {"type": "MergeOnContact"}]})";
    Load(scene);
    auto* power = world().FindComponent<PowerUpManager>();
    ASSERT_TRUE(power);
    ASSERT_EQ(sling().powerUpManager.get(), power);

    GameObject* piece = current();
    Drag(kRest + glm::vec3(-0.4f, 0, -1.2f));
    power->ActivateSmash(true);
    ASSERT_TRUE(power->IsSmashActive());
    world().Frame();
    EXPECT_FALSE(sling().isDragging);
    EXPECT_TRUE(Near(piece->transform().position(), kRest));
    EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(piece->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(sling().aimLine->enabled());

    world().Release();
    world().Seconds(1.5f);
    ASSERT_TRUE(power->IsSmashActive());
    EXPECT_EQ(current(), piece) << "nothing was thrown";
    EXPECT_EQ(MoveManager::Instance->currentMoves, 10);
    ASSERT_TRUE(world().PressWorld(piece->transform().position()));
    EXPECT_FALSE(sling().isDragging) << "no drag while the hammer is out";
    world().Release();
}

TEST_F(SlingshotTest, BetweenAThrowAndTheNextPieceTheBandIsStraightAndPressesAreIgnored) {
    Load();
    EXPECT_TRUE(Near(Band(0), {-1, 1, 0}));
    EXPECT_TRUE(Near(Band(1), kSpawn));
    EXPECT_TRUE(Near(Band(2), {1, 1, 0}));
    GameObject* preview = next();

    Throw(kRest + glm::vec3(0, 0, -1));
    EXPECT_TRUE(Near(Band(1), kRest));
    EXPECT_FALSE(sling().aimLine->enabled());
    world().Seconds(0.3f);
    ASSERT_TRUE(world().PressWorld(kSpawn));
    EXPECT_FALSE(sling().isDragging);
    world().Release();

    UntilRefilled();
    world().Frame();
    EXPECT_TRUE(Near(Band(1), kSpawn));
    EXPECT_TRUE(sling().aimLine.get() == preview->GetComponentInChildren<LineRenderer>(true))
        << "the aim line follows the new piece";
}

struct AimCase {
    const char* name;
    bool wall;           // a wall 3 units ahead of the rest point
    const char* mask;    // collisionMask
    float expectLength;  // of the aim line
};

TEST_F(SlingshotTest, TheAimLineEndsAtWhatTheAimRayHitsOrRunsItsFullLength) {
    // The piece is held 1 unit behind the rest point, so the line starts at z = -1.
    const AimCase cases[] = {
        {"nothing in reach", false, R"(["Default"])", 8.0f},
        {"a wall in reach", true, R"(["Default"])", 3.5f},  // the wall's near face is at z = 2.5
        {"a wall, empty mask", true, "0", 8.0f},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchScene scene;
        scene.collisionMask = c.mask;
        if (c.wall)
            scene.more = R"(, {"name": "Wall", "transform": {"position": [0, 1, 3]},
                              "components": [{"type": "BoxCollider", "size": [6, 4, 1]}]})";
        Load(scene);
        Drag(kRest + glm::vec3(0, 0, -1));
        LineRenderer* aim = sling().aimLine.get();
        ASSERT_TRUE(aim);
        ASSERT_EQ(aim->positionCount(), 2);
        EXPECT_TRUE(Near(aim->GetPosition(0), kRest + glm::vec3(0, 0, -1)));
        glm::vec3 end = aim->GetPosition(1);
        EXPECT_NEAR(glm::length(end - aim->GetPosition(0)), c.expectLength, 1e-3f);
        EXPECT_TRUE(Near(glm::normalize(end - aim->GetPosition(0)), {0, 0, 1}));
        world().Release();
    }
}

}  // namespace
}  // namespace fl::test
