// The test networks misbehaving, one fault class at a time: the game never crashes, never touches a destroyed
// object, never grants a reward twice for one ad, and Retry, Next and the power-ups always lead somewhere.
#include <gtest/gtest.h>

#include <thread>

#include "AdsWorld.h"
#include "platform/core/SceneManager.h"

namespace fl::test {
namespace {

// Both channels started for an adult, every ad loaded (or not, as the fault decides), the app-open ad gone.
struct BothWorld : AdsWorld {
    // Bound through a comma expression: the age 30 is stored first and the router made after it,
    // so an age is on record by the time the router exists.
    MultipleAdsManager& router;
    explicit BothWorld(const std::function<void(AdNetworkSettings&)>& fault = {})
        : router((StoreAge(30), MakeRouter({true, true, false, 13}))) {
        // The faults go in before AdsInitialization, so the first loads already meet them.
        if (fault) {
            fault(admob().settings);
            fault(appodeal().settings);
        }
        router.AdsInitialization();
        Seconds(1.0f);
        RunUntil([&] { return display().overlays().empty(); });
        Seconds(1.0f);
        // Start-up messages are dropped, so the log checks in the tests see only what came after
        // this point.
        log.Clear();
    }
};

TEST(AdFaults, NoFillAndFailedLoadsLeadOnAtOnce) {
    for (bool failLoads : {false, true}) {
        BothWorld w([&](AdNetworkSettings& s) {
            s.fillRate = 0.0f;
            s.failLoads = failLoads;
        });
        int closed = 0, granted = 0, refused = 0;
        w.router.InterstitialAds([&] { ++closed; });
        w.router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
        // No frame runs between the calls and these checks, so the continuations must have run
        // inside the calls themselves.
        EXPECT_EQ(closed, 2) << "once per channel";
        EXPECT_EQ(refused, 2);
        EXPECT_EQ(granted, 0);
        w.Seconds(12.0f);  // automatic caching keeps retrying, slowly
        EXPECT_EQ(w.admob().LoadCount(AdFormat::Interstitial), 1)
            << "a failed load is never retried by itself";
    }
}

TEST(AdFaults, FailureToOpenLeadsOnWithoutAReward) {
    BothWorld w([](AdNetworkSettings& s) { s.failToOpen = true; });
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    // The failure to open is given two frames to arrive, unlike the failure to show further down,
    // which must lead on within the call.
    w.Frames(2);
    EXPECT_EQ(closed, 2) << "each network's failure runs its continuation once";
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial show failed."));

    // With one channel left, a request is answered once, so the expected count of refusals is 1
    // and not 2.
    w.router.appodealAdActivate = false;  // AdMob's rewarded ad alone
    // Waits until the ad is loaded; otherwise the refusal could come from having no ad and would
    // say nothing about a failed opening.
    ASSERT_TRUE(w.RunUntil([&] { return w.router.adsManager->AdmobIsRewardedVideoAvailble(); }));
    int granted = 0, refused = 0;
    w.router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
    w.Frames(2);
    EXPECT_EQ(granted, 0) << "nothing watched, nothing granted";
    EXPECT_EQ(refused, 1) << "the player hears there was no ad";
}

TEST(AdFaults, FailureToShowLeadsOnAtOnce) {
    BothWorld w([](AdNetworkSettings& s) { s.failToShow = true; });
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    // Checked before any frame runs, then again after two, to catch a continuation that runs late
    // for a second time.
    EXPECT_EQ(closed, 2);
    w.Frames(2);
    EXPECT_EQ(closed, 2) << "and only once";
}

TEST(AdFaults, EventsRaisedTwiceActOnce) {
    BothWorld w([](AdNetworkSettings& s) { s.duplicateEvents = true; });
    // Taken before the show, so the reload that follows the close can be counted as exactly one
    // more.
    int loads = w.admob().LoadCount(AdFormat::Interstitial);
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }, 20.0f));
    w.Frames(3);
    EXPECT_EQ(closed, 2);
    // Shows that the fault was really active: two closes arrived, yet the continuation count above
    // stayed at one per channel.
    EXPECT_EQ(w.log.Count("Interstitial ad full screen content closed."), 2u) << "both were heard";
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Interstitial), loads + 1) << "one reload";

    w.router.appodealAdActivate = false;
    ASSERT_TRUE(w.RunUntil([&] { return w.router.adsManager->AdmobIsRewardedVideoAvailble(); }));
    int granted = 0;
    w.router.RewardedAds([&] { ++granted; }, [] {});
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }, 20.0f));
    w.Frames(3);
    EXPECT_EQ(granted, 1);
}

TEST(AdFaults, CloseWithoutAnOpenRunsNothing) {
    BothWorld w;
    int granted = 0;
    w.router.RewardedAds([&] { ++granted; }, [] {});  // Appodeal grants at once; AdMob's ad is now showing
    EXPECT_EQ(granted, 1);
    // AdMob's rewarded ad is still open with its continuation waiting, so a stray close that was
    // matched to the wrong ad would raise the count to 2 here.
    w.admob().RaiseStrayClose();  // the unshown interstitial and app-open ads "close"
    w.appodeal().RaiseStrayClose();
    w.Frames(2);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial closed."));
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial ad full screen content closed."));
    EXPECT_EQ(granted, 1) << "no other ad's continuation runs";
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }));
    w.Frames(2);
    EXPECT_EQ(granted, 2) << "AdMob's own close still grants, once";
}

// A level scene whose requester holds a continuation that writes into itself.
struct Requester : Component {
    // Points at a counter in the test, which outlives the scene, while the hit count lives in the
    // component itself. The first tells whether the continuation ran, the second makes a late run
    // touch the component's memory.
    int* runs = nullptr;
    int hits = 0;
    void Ask() {
        MultipleAdsManager::Instance->InterstitialAds([this] {
            ++hits;  // touching a destroyed requester here would be caught by the sanitizers
            ++*runs;
        });
    }
};

TEST(AdFaults, LateEventsAfterTheSceneChangedTouchNothing) {
    BothWorld w([](AdNetworkSettings& s) { s.lateEvents = 8.0f; });
    int runs = 0;
    // The scenes have no files: this callback builds each one as a single object carrying a
    // Requester.
    w.engine.SetSceneList({{"LevelA", ""}, {"LevelB", ""}}, [&](Engine&, const SceneEntry& e, Scene& into) {
        GameObject* go = into.CreateDormant(e.name, std::make_unique<Transform>(), nullptr);
        go->AddComponent<Requester>()->runs = &runs;
        return Status::Ok();
    });
    ASSERT_TRUE(w.engine.LoadSceneNow(0).ok());
    ASSERT_TRUE(MultipleAdsManager::Instance) << "the router survives the load";
    w.engine.FindObjectOfType<Requester>()->Ask();
    // The overlay goes away while the close event is still held back, which leaves a gap for
    // changing the scene.
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }, 20.0f));
    ASSERT_TRUE(w.engine.LoadSceneNow(1).ok());  // the player is elsewhere before the close arrives
    // Longer than the 8 s delay, so the late events arrive within the test.
    w.Seconds(10.0f);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(
        w.log.Count("Interstitial (AdMob): the scene that asked for the ad was unloaded before it ended; its "
                    "continuation is dropped."),
        1u);
    // The close was heard, so the zero above is not simply the result of an event that never came.
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial closed."));
}

TEST(AdFaults, WorkerThreadEventsAreHandledOnTheFrameThread) {
    for (RaiseOn thread : {RaiseOn::WorkerThread, RaiseOn::FrameThread}) {
        BothWorld w([&](AdNetworkSettings& s) { s.eventThread = thread; });
        // The vector has no lock, which is sound only if both continuations run on this thread,
        // the very thing checked below.
        std::vector<std::thread::id> ranOn;
        w.router.InterstitialAds([&] { ranOn.push_back(std::this_thread::get_id()); });
        // Two entries are awaited, one per channel.
        ASSERT_TRUE(w.RunUntil([&] { return ranOn.size() == 2; }, 20.0f));
        for (auto id : ranOn)
            EXPECT_EQ(id, std::this_thread::get_id());
        EXPECT_EQ(w.ads().frameThread(), std::this_thread::get_id());
    }
}

TEST(AdFaults, SecretsNeverReachTheLogOrTheScreenInFull) {
    BothWorld w;
    w.router.InterstitialAds([] {});
    w.Frames(1);
    ASSERT_FALSE(w.display().overlays().empty());
    // The ellipsis at the front means the unit id was shortened to its tail. The check before this
    // loop makes sure there is at least one overlay to look at.
    for (const AdOverlay& o : w.display().overlays())
        EXPECT_TRUE(o.adUnit.starts_with("…")) << o.adUnit;
    for (const AdBanner& b : w.display().banners())
        EXPECT_TRUE(b.adUnit.starts_with("…")) << b.adUnit;
    // The world cleared its log after starting, so the configuration is run again to bring the app
    // key message into the lines searched below.
    w.router.appodealManager->SetConfiguration();
    w.Seconds(8.0f);
    for (const std::string& line : w.log.Texts()) {
        EXPECT_EQ(line.find(kTestKey), std::string::npos) << line;
        EXPECT_EQ(line.find("plus/"), std::string::npos) << line;
    }
    // The tail of the key must still be printed, so the loop above cannot pass merely because the
    // message is absent.
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Appodeal (test): initialising with app key …cdef."));
}

}  // namespace
}  // namespace fl::test
