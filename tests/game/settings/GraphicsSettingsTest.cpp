// The "Graphics" switch against the renderer's service (on the null back end, as a headless run has none of
// its own): the switch hands its choice over at once, and Auto's own step down is never stored.
#include <gtest/gtest.h>

#include "../support/GameWorld.h"
#include "ads/Age.h"
#include "platform/render/RenderService.h"
#include "platform/store/Prefs.h"
#include "settings/GraphicsSettings.h"

namespace fl::test {
namespace {

class GraphicsSettingsTest : public GameWorldTest {
  protected:
    void SetUp() override {
        Prefs::SetInt(Age::AgeKey, 30);  // no age prompt over the menu
        render = &world.engine.AddService<RenderService>(world.engine, nullptr);
        ASSERT_TRUE(world.LoadScene(1));
    }
    RenderService* render = nullptr;
    static constexpr const char* kSwitch = "Canvas/Settings/Panel/Box/Graphics";
};

TEST_F(GraphicsSettingsTest, TheSwitchActsAtOnceAndAutosStepDownIsNotStored) {
    ASSERT_TRUE(world.Click("Canvas/Settings/GearButton"));
    EXPECT_EQ(world.Text(std::string(kSwitch) + "/Text"), "Graphics: Auto");
    ASSERT_TRUE(world.Click(kSwitch));
    EXPECT_EQ(Prefs::GetInt(GraphicsSettings::QualityKey, -1), 1);
    EXPECT_EQ(render->qualityChoice(), QualityChoice::High);
    ASSERT_TRUE(world.Click(kSwitch));
    ASSERT_TRUE(world.Click(kSwitch));
    EXPECT_EQ(world.Text(std::string(kSwitch) + "/Text"), "Graphics: Auto");
    EXPECT_EQ(Prefs::GetInt(GraphicsSettings::QualityKey, -1), 0);
    EXPECT_EQ(render->qualityChoice(), QualityChoice::Auto);

    for (int i = 0; i < 90; ++i)
        render->FrameShown(40, 1);
    EXPECT_EQ(render->quality(), RenderQuality::Low);
    EXPECT_TRUE(world.Logged(
        "Renderer: frames took a median 40.0 ms; drawing at Low quality for the rest of the run"));
    EXPECT_EQ(Prefs::GetInt(GraphicsSettings::QualityKey, -1), 0) << "Auto's pick is its own";
    EXPECT_EQ(world.Text(std::string(kSwitch) + "/Text"), "Graphics: Auto");
}

TEST_F(GraphicsSettingsTest, AStoredNumberOutsideTheSwitchReadsAsAuto) {
    for (int bad : {3, -1, 99}) {
        Prefs::SetInt(GraphicsSettings::QualityKey, bad);
        EXPECT_EQ(GraphicsSettings::Quality(), QualityChoice::Auto) << bad;
        EXPECT_TRUE(world.Logged("Stored setting GraphicsQuality is " + std::to_string(bad) +
                                 ", not 0, 1 or 2; it is read as 0 (Auto)."))
            << bad;
    }
}

}  // namespace
}  // namespace fl::test
