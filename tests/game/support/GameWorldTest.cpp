// The shared fixture on the demo scene: loading by path, game time on the fixed step, a click through the
// UI's pointer dispatch, the world-to-screen pointer, and stored settings kept apart per world.
#include <gtest/gtest.h>

#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "support/demo/DemoTypes.h"

namespace fl::test {
namespace {

// The demo scene is a fixture of the tests, its components beside the game's.
class DemoWorldTest : public GameWorldTest {
  protected:
    DemoWorldTest() { RegisterDemoTypes(TypeRegistry::Global()); }
    const std::string demo = std::string(FL_SOURCE_DIR) + "/tests/support/demo/demo.json";
};

TEST_F(DemoWorldTest, RunsTheDemoSceneByPathOnGameTime) {
    ASSERT_TRUE(world.LoadScene(demo));
    EXPECT_TRUE(world.Shown("Canvas/Seconds"));
    EXPECT_EQ(world.Text("Canvas/Seconds"), "Seconds: 0");

    world.Seconds(2.0f);
    EXPECT_EQ(world.Text("Canvas/Seconds"), "Seconds: 2");
    EXPECT_TRUE(world.Logged("Demo: 2 s"));
    EXPECT_EQ(world.Text("Canvas/Missing"), "<no label at Canvas/Missing>");
}

TEST_F(DemoWorldTest, ClicksAButtonThroughThePointer) {
    ASSERT_TRUE(world.LoadScene(demo));
    ASSERT_TRUE(world.Click("Canvas/Button"));
    ASSERT_TRUE(world.Click("Canvas/Button"));
    EXPECT_TRUE(world.Logged("Demo: button clicked 2 times"));

    EXPECT_FALSE(world.Click("Canvas/NoSuchButton"));
    // A press far from the button is no click.
    world.Press({5.0f, 5.0f});
    world.Release();
    EXPECT_EQ(world.LogCount("Demo: button clicked 3 times"), 0u);
}

TEST_F(DemoWorldTest, SeesWorldPointsThroughTheMainCamera) {
    ASSERT_TRUE(world.LoadScene(demo));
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
        Prefs::SetInt(StoredKeys::CoinsTotal, 42);
        ASSERT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::GetInt(StoredKeys::CoinsTotal, 0), 42);
    }
    GameWorld second;
    ASSERT_TRUE(second.Ready());
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::CoinsTotal));
}

}  // namespace
}  // namespace fl::test
