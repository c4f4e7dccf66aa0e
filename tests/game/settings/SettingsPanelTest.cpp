// The settings control as a player uses it, in the real menu and Level 1 scenes: the gear opens the panel,
// each toggle acts at once and is stored, and the pause panel's control shows the same stored choice.
#include <gtest/gtest.h>

#include "../support/GameWorld.h"
#include "ads/Age.h"
#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudio.h"
#include "platform/input/Haptics.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "settings/AudioSettings.h"
#include "settings/SettingsPanel.h"

namespace fl::test {
namespace {

using namespace game_sounds;

class SettingsPanelTest : public GameWorldTest {
  protected:
    void SetUp() override {
        AudioService::Of(world.engine)->WaitForClips();
        Prefs::SetInt(Age::AgeKey, 30);  // no age prompt over the menu
        ASSERT_TRUE(world.LoadScene(1));
        ASSERT_TRUE(SoundManager::Instance);
    }
    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(world.engine)->backend()); }
    bool MusicPlaying() { return audio().CountOf(kBackgroundTune) == 1; }
    int Stored(const char* key) { return Prefs::HasKey(key) ? Prefs::GetInt(key) : -1; }

    static constexpr const char* kMenu = "Canvas/Settings";
    static constexpr const char* kPause = "Canvas/PausePanel/Box/Settings";
};

TEST_F(SettingsPanelTest, MenuTogglesActAtOnceAndAreStoredAndThePausePanelShowsTheSameChoice) {
    const std::string menu = kMenu;
    EXPECT_TRUE(world.Shown(menu + "/GearButton"));
    EXPECT_FALSE(world.Shown(menu + "/Panel"));
    EXPECT_TRUE(MusicPlaying());
    ASSERT_TRUE(world.Click(menu + "/GearButton"));
    ASSERT_TRUE(world.Shown(menu + "/Panel"));
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Music/Text"), "Music: On");
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Sound/Text"), "Sound: On");

    ASSERT_TRUE(world.Click(menu + "/Panel/Box/Music"));
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Music/Text"), "Music: Off");
    EXPECT_EQ(Stored(AudioSettings::MusicOnKey), 0);
    EXPECT_FALSE(SoundManager::Instance->musicOn());
    EXPECT_FALSE(MusicPlaying());
    const SettingsPanel* panel = world.Get<SettingsPanel>(menu);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(world.Get<Image>(menu + "/Panel/Box/Music")->color(), panel->offColor);
    EXPECT_EQ(world.Get<Image>(menu + "/Panel/Box/Sound")->color(), panel->onColor);

    ASSERT_TRUE(world.Click(menu + "/Panel/Box/Sound"));
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Sound/Text"), "Sound: Off");
    EXPECT_EQ(Stored(AudioSettings::SoundOnKey), 0);
    EXPECT_FALSE(SoundManager::Instance->soundOn());
    const uint64_t started = audio().startedCount();
    ASSERT_TRUE(world.Click(menu + "/Panel/Box/Close"));  // no click heard now
    EXPECT_EQ(audio().startedCount(), started);
    EXPECT_FALSE(world.Shown(menu + "/Panel"));

    // Level 1, paused: the same manager, and the pause panel's control shows what was stored.
    ASSERT_TRUE(world.LoadScene(2));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    world.Back();
    const std::string pause = kPause;
    ASSERT_TRUE(world.Shown(pause + "/GearButton"));
    ASSERT_TRUE(world.Click(pause + "/GearButton"));
    EXPECT_EQ(world.Text(pause + "/Panel/Box/Music/Text"), "Music: Off");
    EXPECT_EQ(world.Text(pause + "/Panel/Box/Sound/Text"), "Sound: Off");
    EXPECT_FALSE(MusicPlaying());
    ASSERT_TRUE(world.Click(pause + "/Panel/Box/Music"));
    EXPECT_EQ(Stored(AudioSettings::MusicOnKey), 1);
    EXPECT_TRUE(MusicPlaying());  // the tune comes back while the game is paused, as sound runs in real time

    // Resuming hides the pause panel; pausing again shows it with its settings closed.
    world.Back();
    EXPECT_FALSE(world.Shown("Canvas/PausePanel"));
    world.Back();
    EXPECT_TRUE(world.Shown(pause + "/GearButton"));
    EXPECT_FALSE(world.Shown(pause + "/Panel"));
}

// A device that cannot vibrate: the row says so, whatever the stored switch; with a vibrator back, the
// stored switch shows again.
TEST_F(SettingsPanelTest, TheVibrationRowSaysWhenTheDeviceCannotVibrate) {
    struct NoVibrator : HapticsBackend {
        bool Rumble(float, int) override { return false; }
        bool available() const override { return false; }
    };
    Haptics* haptics = world.engine.GetService<Haptics>();
    ASSERT_NE(haptics, nullptr);
    haptics->SetBackend(std::make_unique<NoVibrator>());
    const std::string menu = kMenu;
    const Label* label = world.Get<Label>(menu + "/Panel/Box/Vibration/Text");
    ASSERT_NE(label, nullptr);
    const float designed = label->fontSize();
    ASSERT_TRUE(world.Click(menu + "/GearButton"));
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Vibration/Text"), "Vibration: not available on this device");
    EXPECT_LT(label->fontSize(), designed) << "the longer line in smaller type, to fit the row";
    const SettingsPanel* panel = world.Get<SettingsPanel>(menu);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(world.Get<Image>(menu + "/Panel/Box/Vibration")->color(), panel->offColor);
    ASSERT_TRUE(world.Click(menu + "/Panel/Box/Close"));

    haptics->SetBackend(std::make_unique<NullHaptics>());
    ASSERT_TRUE(world.Click(menu + "/GearButton"));
    EXPECT_EQ(world.Text(menu + "/Panel/Box/Vibration/Text"), "Vibration: On");
    EXPECT_EQ(label->fontSize(), designed);
}

}  // namespace
}  // namespace fl::test
