// Every level scene as shipped, headless with real physics: it loads, opens behind its objective, and on its
// stage throws of middling to full strength, straight and angled (into the rock, the posts, the ramp, the
// inner walls, the log, the terrace), all come to rest on the board: inside its outer walls, on or above the
// floor and below the stuck height. A piece knocked over a wall or left lying on top of one would be out of
// the player's reach for good.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "merge/MergeOnContact.h"

namespace fl::test {
namespace {

constexpr glm::vec3 kRestPoint{0.0f, 4.0f, -8.0f};  // the slingshot's rest point in the shared rig
constexpr float kStuckHeight = 7.0f;

// Pulls `length` back from the rest point, turned `degrees` to the side, and lets go: whether a piece left.
bool Throw(GameWorld& world, float length, float degrees) {
    BallSpawner* spawner = world.FindComponent<BallSpawner>();
    if (!spawner || !spawner->currentBallInstance) return false;
    Ref<GameObject> piece = spawner->currentBallInstance;
    float a = glm::radians(degrees);
    if (!world.PressWorld(piece->transform().position())) return false;
    if (!world.MoveToWorld(kRestPoint + glm::vec3(-std::sin(a), 0.0f, -std::cos(a)) * length)) return false;
    world.Release();
    return !spawner->currentBallInstance;
}

TEST(Levels, ThrowsOnEveryStageComeToRestOnTheBoard) {
    struct Pull {
        float length, degrees;
    };
    const std::vector<Pull> pulls = {{0.9f, 0},   {1.3f, 0},  {2.0f, 0},   {1.1f, -20}, {1.6f, 20},
                                     {2.0f, -25}, {1.2f, 30}, {1.5f, -10}, {1.8f, 12}};
    // One world per level: the game's singletons belong to the live one.
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld world;
        ASSERT_TRUE(world.LoadScene(level + 1));
        EXPECT_TRUE(world.Shown("Canvas/ObjectivePanel"));
        EXPECT_EQ(world.Text("Canvas/ObjectivePanel/Box/ObjectiveText")
                      .rfind("<color=#1E90FF>LEVEL " + std::to_string(level) + "</color>", 0),
                  0u);
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        for (const Pull& p : pulls) {
            SCOPED_TRACE("pull " + std::to_string(p.length) + " at " + std::to_string(p.degrees));
            ASSERT_TRUE(Throw(world, p.length, p.degrees)) << "no piece left the slingshot";
            world.Seconds(1.5f);  // the next piece is on the slingshot 1.2 s after a throw
        }
        world.Seconds(5.0f);

        BallSpawner* spawner = world.FindComponent<BallSpawner>();
        ASSERT_TRUE(spawner);
        std::vector<MergeOnContact*> pieces;
        world.engine.activeScene().CollectObjectsOfType(pieces);
        int onBoard = 0;
        for (MergeOnContact* m : pieces) {
            GameObject& piece = m->gameObject();
            if (&piece == spawner->currentBallInstance.get() || &piece == spawner->nextBallInstance.get())
                continue;
            ++onBoard;
            glm::vec3 at = piece.transform().position();
            SCOPED_TRACE(piece.name() + " at z " + std::to_string(at.z));
            EXPECT_GT(at.x, -4.5f);
            EXPECT_LT(at.x, 4.5f);
            EXPECT_GT(at.z, -11.0f);
            EXPECT_LT(at.z, 8.5f);
            EXPECT_GE(at.y, 0.0f);
            EXPECT_LT(at.y, kStuckHeight);
        }
        EXPECT_GT(onBoard, 0);
        EXPECT_FALSE(world.Shown("Canvas/GameOverPanel"));
    }
}

}  // namespace
}  // namespace fl::test
