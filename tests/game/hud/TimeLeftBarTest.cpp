// The time-left bar beside Level 1's clock: it empties over the limit while the clock counts up, turns red
// with a tick a second in the last ten, goes and comes back with the clock, and shows extra time arriving.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "game/support/GameWorld.h"
#include "hud/TimeLeftBar.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace fl::test {
namespace {

constexpr const char* kClock = "Canvas/HUD/TopBar/TimerText";
constexpr const char* kBar = "Canvas/HUD/TopBar/TimeLeft/Bar";
constexpr const char* kFill = "Canvas/HUD/TopBar/TimeLeft/Bar/Fill";
constexpr const char* kExtra = "Canvas/HUD/TopBar/TimeLeft/Extra";

class TimeLeftBarTest : public GameWorldTest {
  protected:
    void SetUp() override {
        AudioService::Of(world.engine)->WaitForClips();
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        ASSERT_TRUE(GameManager::Instance);
        GameManager::Instance->SetTimeLimit(20.0f);  // a short limit, so the last ten seconds come soon
        fill = world.Get<Image>(kFill);
        ASSERT_TRUE(fill);
    }
    uint64_t SoundsStarted() {
        return static_cast<NullAudio&>(AudioService::Of(world.engine)->backend()).startedCount();
    }
    bool Red() { return fill->color().r > 0.8f && fill->color().g < 0.4f; }
    Image* fill = nullptr;
};

TEST_F(TimeLeftBarTest, EmptiesOverTheLimitAndTicksRedInTheLastTenSeconds) {
    world.Seconds(5.0f);
    EXPECT_EQ(world.Text(kClock), "Time: 5") << "the clock still counts up";
    EXPECT_TRUE(world.Shown(kBar));
    EXPECT_NEAR(fill->fillAmount(), 15.0f / 20.0f, 0.01f);
    EXPECT_FALSE(Red());

    uint64_t before = SoundsStarted();
    world.Seconds(4.5f);  // 10.5 s left
    EXPECT_EQ(SoundsStarted(), before) << "no tick before the last ten seconds";
    EXPECT_FALSE(Red());
    before = SoundsStarted();
    world.Seconds(5.0f);  // 5.5 s left: ticks at 10, 9, 8, 7 and 6 s
    EXPECT_TRUE(Red());
    EXPECT_EQ(SoundsStarted() - before, 5u);
    EXPECT_NEAR(fill->fillAmount(), 5.5f / 20.0f, 0.01f);
}

TEST_F(TimeLeftBarTest, GoesWithTheClockAndShowsExtraTimeArriving) {
    world.Seconds(1.0f);
    ASSERT_TRUE(world.Shown(kBar));
    world.Find(kClock)->SetActive(false);  // as while the game-over countdown runs
    world.Frame();
    EXPECT_FALSE(world.Shown(kBar));
    world.Find(kClock)->SetActive(true);
    world.Frame();
    EXPECT_TRUE(world.Shown(kBar));

    EXPECT_FALSE(world.Shown(kExtra));
    GameManager::Instance->ExtendTimeLimit(60.0f);
    world.Frame();
    EXPECT_TRUE(world.Shown(kExtra));
    EXPECT_EQ(world.Text(kExtra), "+60 s");
    world.Seconds(1.5f);
    EXPECT_FALSE(world.Shown(kExtra)) << "it lands in the clock and goes";
    EXPECT_NEAR(fill->fillAmount(), (80.0f - 2.5f) / 80.0f, 0.02f);
}

}  // namespace
}  // namespace fl::test
