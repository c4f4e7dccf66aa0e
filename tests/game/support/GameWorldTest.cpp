// The shared fixture on the demo scene: loading by path, game time on the fixed step, a click through the
// UI's pointer dispatch, the world-to-screen pointer, and stored settings kept apart per world.
#include <gtest/gtest.h>

#include "game/support/GameWorld.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"

namespace fl::test {
namespace {

TEST_F(GameWorldTest, RunsTheDemoSceneByPathOnGameTime) {
    ASSERT_TRUE(world.LoadScene("scenes/demo.json"));
    EXPECT_TRUE(world.Shown("Canvas/Seconds"));
    EXPECT_EQ(world.Text("Canvas/Seconds"), "Seconds: 0");

    world.Seconds(2.0f);
    EXPECT_EQ(world.Text("Canvas/Seconds"), "Seconds: 2");
    EXPECT_TRUE(world.Logged("Demo: 2 s"));
    EXPECT_EQ(world.Text("Canvas/Missing"), "<no label at Canvas/Missing>");
}

TEST_F(GameWorldTest, ClicksAButtonThroughThePointer) {
    ASSERT_TRUE(world.LoadScene("scenes/demo.json"));
    ASSERT_TRUE(world.Click("Canvas/Button"));
    ASSERT_TRUE(world.Click("Canvas/Button"));
    EXPECT_TRUE(world.Logged("Demo: button clicked 2 times"));

    EXPECT_FALSE(world.Click("Canvas/NoSuchButton"));
    // A press far from the button is no click.
    world.Press({5.0f, 5.0f});
    world.Release();
    EXPECT_EQ(world.LogCount("Demo: button clicked 3 times"), 0u);
}

TEST_F(GameWorldTest, SeesWorldPointsThroughTheMainCamera) {
    ASSERT_TRUE(world.LoadScene("scenes/demo.json"));
    ASSERT_TRUE(Camera::main());
    std::optional<glm::vec2> cube = world.ScreenOf({0, 0, 0});
    ASSERT_TRUE(cube);
    EXPECT_GT(cube->x, 0.0f);
    EXPECT_LT(cube->x, static_cast<float>(world.engine.screenWidth()));
    EXPECT_TRUE(world.PressWorld({0, 0, 0}));
    EXPECT_TRUE(world.input.held());
    world.Release();
    EXPECT_FALSE(world.input.held());
    // Behind the camera there is nothing to press.
    EXPECT_FALSE(world.PressWorld({0, 6.5f, -30.0f}));
}

TEST(GameWorld, EachWorldHasItsOwnStoredSettings) {
    {
        GameWorld first;
        ASSERT_TRUE(first.Ready());
        Prefs::SetInt("GAME_COINS_TOTAL", 42);
        ASSERT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::GetInt("GAME_COINS_TOTAL", 0), 42);
    }
    GameWorld second;
    ASSERT_TRUE(second.Ready());
    EXPECT_FALSE(Prefs::HasKey("GAME_COINS_TOTAL"));
}

}  // namespace
}  // namespace fl::test
