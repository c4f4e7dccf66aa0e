// The danger line in Level 1 as the data builds it: it throbs while the game-over countdown runs, on its own
// material only, and settles back to exactly its rest look when the countdown stops (also when a merge
// rescues the level and the danger zone's own flag stays set).
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/GameWorld.h"
#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "look/DangerLinePulse.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace fl::test {
namespace {

TEST(DangerLinePulse, ThrobsWhileTheCountdownRunsAndSettlesToRest) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(2));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton")) << "play runs, and game time with it";
    auto* pulse = world.FindComponent<DangerLinePulse>();
    ASSERT_NE(pulse, nullptr);
    ASSERT_TRUE(pulse->line && pulse->tint) << "the danger zone's data wires both";
    auto* boundary = world.FindComponent<GameBoundary>();
    ASSERT_TRUE(boundary && GameManager::Instance);
    LineRenderer& line = *pulse->line;
    MeshRenderer& tint = *pulse->tint;
    MaterialPtr shared = line.sharedMaterial();
    const glm::vec4 restColor = line.material().color();
    const float restWidth = line.startWidth, restAlpha = tint.material().alpha();

    world.Seconds(0.5f);
    EXPECT_EQ(pulse->level(), 0.0f) << "at rest while no countdown runs";

    boundary->isCountdownRunning = true;
    GameManager::Instance->StartGameOverCountdown();
    float low = 1, high = 0, widest = 0;
    for (int i = 0; i < 60; ++i) {  // one second: two throbs
        world.Frame();
        low = std::min(low, pulse->level());
        high = std::max(high, pulse->level());
        widest = std::max(widest, line.startWidth);
        if (pulse->level() > 0.9f) {
            EXPECT_NE(line.material().color(), restColor) << "lit up at the top of a throb";
            EXPECT_GT(tint.material().alpha(), restAlpha);
        }
    }
    EXPECT_GT(high, 0.95f);
    EXPECT_LT(low, 0.05f) << "it swings back towards rest within each throb";
    EXPECT_NEAR(widest, restWidth * pulse->alertWidthScale, 0.02f);
    EXPECT_EQ(shared->color(), restColor) << "the shared material never throbs";

    GameManager::Instance->CancelGameOverCountdown();  // a rescuing merge: the zone's flag stays set
    world.Seconds(pulse->settleDuration + 0.1f);
    EXPECT_FALSE(pulse->isPulsing());
    EXPECT_EQ(pulse->level(), 0.0f);
    EXPECT_EQ(line.material().color(), restColor);
    EXPECT_FLOAT_EQ(line.startWidth, restWidth);
    EXPECT_FLOAT_EQ(tint.material().alpha(), restAlpha);
}

TEST(DangerLinePulse, KeepsGoingWithoutItsLine) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(2));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton")) << "play runs, and game time with it";
    auto* pulse = world.FindComponent<DangerLinePulse>();
    ASSERT_NE(pulse, nullptr);
    ASSERT_TRUE(pulse->tint);
    const float restAlpha = pulse->tint->material().alpha();
    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->StartGameOverCountdown();
    world.Seconds(0.1f);
    world.engine.Destroy(&pulse->line->gameObject());
    world.Seconds(0.5f);
    EXPECT_TRUE(pulse->isPulsing());
    GameManager::Instance->CancelGameOverCountdown();
    world.Seconds(pulse->settleDuration + 0.1f);
    EXPECT_FLOAT_EQ(pulse->tint->material().alpha(), restAlpha);
}

}  // namespace
}  // namespace fl::test
