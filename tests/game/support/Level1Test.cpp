// Level 1 as shipped, headless with real physics: its rules reach the objective text, and the board, the
// slingshot rig and the camera fit together: a throw at any pull lands on the board, inside its walls and
// below the stuck height, and a throw of some strength clears the danger strip in front of the slingshot.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "platform/physics/Rigidbody.h"

namespace fl::test {
namespace {

constexpr int kLevel1 = 2;
constexpr glm::vec3 kRestPoint{0.0f, 4.0f, -8.0f};  // the slingshot's rest point in the shipped rig

// Closes the objective panel, pulls the waiting piece straight back by `pull` and lets go: the thrown piece,
// or none when no piece left the slingshot.
Ref<GameObject> Throw(GameWorld& world, float pull) {
    EXPECT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    BallSpawner* spawner = world.FindComponent<BallSpawner>();
    if (!spawner || !spawner->currentBallInstance) return {};
    Ref<GameObject> piece = spawner->currentBallInstance;
    EXPECT_TRUE(world.PressWorld(piece->transform().position()));
    EXPECT_TRUE(world.MoveToWorld(kRestPoint + glm::vec3(0, 0, -pull)));
    world.Release();
    if (spawner->currentBallInstance) return {};
    return piece;
}

TEST(Level1, OpensPausedBehindItsObjective) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kLevel1));
    EXPECT_TRUE(world.Shown("Canvas/ObjectivePanel"));
    EXPECT_TRUE(world.Shown("Canvas/Blur"));
    EXPECT_EQ(world.Text("Canvas/ObjectivePanel/Box/ObjectiveText"),
              "<color=#1E90FF>LEVEL 1</color>:\n"
              "<b>First Throws</b> - pull the piece back, aim and let go: two alike merge into the next.\n"
              "Objective: Create <b>Castle</b> in <color=red>190 seconds</color> or less.\n"
              "\n<color=#000000>Power-ups Available (Free Uses):</color>\n"
              "• <color=red>Smash</color> (1)\n"
              "• <color=green>Swap</color> (2)\n"
              "• <color=#A020F0>Free Drop</color> (1)\n");
}

TEST(Level1, ThrowsLandOnTheBoardInsideItsWalls) {
    struct Case {
        float pull;
        bool clearsDangerStrip;
    };
    // From a pull that drops the piece in front of the slingshot to the full stretch, which reaches the back
    // wall. One world at a time: the game's singletons belong to the live one.
    for (const Case c : {Case{0.3f, false}, Case{0.8f, true}, Case{1.4f, true}, Case{2.0f, true}}) {
        SCOPED_TRACE("pull " + std::to_string(c.pull));
        GameWorld world;
        ASSERT_TRUE(world.LoadScene(kLevel1));
        Ref<GameObject> piece = Throw(world, c.pull);
        ASSERT_TRUE(piece) << "no piece left the slingshot";
        world.Seconds(5.0f);
        ASSERT_TRUE(piece);
        glm::vec3 at = piece->transform().position();
        EXPECT_GT(at.x, -4.5f);
        EXPECT_LT(at.x, 4.5f);
        EXPECT_GT(at.z, -11.0f);
        EXPECT_LT(at.z, 8.5f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LT(at.y, 7.0f);
        EXPECT_EQ(at.z > -3.5f, c.clearsDangerStrip) << "landed at z " << at.z;
        EXPECT_FALSE(world.Shown("Canvas/GameOverPanel"));
    }
}

TEST(Level1, APressOnTheGameOverPanelOverThePieceIsThePanelsAndThrowsNothing) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kLevel1));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    BallSpawner* spawner = world.FindComponent<BallSpawner>();
    ASSERT_TRUE(spawner && spawner->currentBallInstance);
    Ref<GameObject> piece = spawner->currentBallInstance;
    glm::vec3 rest = piece->transform().position();
    // A lost level stands frozen behind its panel without being paused; the panel covers the piece.
    GameManager::Instance->ShowGameOverPanel(false);
    world.Frames(1);
    ASSERT_FALSE(GameManager::IsPaused);
    ASSERT_TRUE(world.PressWorld(rest));
    EXPECT_FALSE(world.FindComponent<SlingshotNoRigidbody>()->isDragging)
        << "the press went through the panel to the piece";
    ASSERT_TRUE(world.MoveToWorld(kRestPoint + glm::vec3(0, 0, -1.5f)));
    world.Release();
    world.Frames(2);
    EXPECT_TRUE(piece);
    EXPECT_EQ(spawner->currentBallInstance.get(), piece.get()) << "the piece was thrown behind the panel";
}

}  // namespace
}  // namespace fl::test
