/*
 * Runs the Appodeal channel alone against its test network, from initialisation through the
 * delayed first caching to shows, closes and refusals. AppodealWorld returns right after the
 * start, when nothing is cached yet, so tests of the not-loaded paths act at once while tests that
 * show an ad call UntilLoaded first. The channel logs many ordinary steps at Error level, and the
 * checks have to name that level to match.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace fl::test {
namespace {

using appodeal::AdType;

// A router with the Appodeal channel only, started for `age`.
struct AppodealWorld : AdsWorld {
    MultipleAdsManager& router;
    Label* notice;
    // In order, the settings are AdMob off, Appodeal on, no block for children, child age 13.
    explicit AppodealWorld(int age = 30) : router((StoreAge(age), MakeRouter({false, true, false, 13}))) {
        GameObject* label = engine.CreateObject("NoVideo");
        notice = label->AddComponent<Label>();
        // Scale 0 and inactive is the notice's resting state, to which it returns after being
        // shown.
        label->transform().SetLocalScale(glm::vec3(0.0f));
        label->SetActive(false);
        channel().noVideoAvailableText = notice;
        router.AdsInitialization();
    }
    AppodealManager& channel() { return *router.appodealManager.get(); }
    // Until everything is cached (one second after start-up, then the load latency).
    void UntilLoaded() {
        EXPECT_TRUE(RunUntil([&] {
            return appodeal::Appodeal::IsLoaded(AdType::Interstitial) &&
                   appodeal::Appodeal::IsLoaded(AdType::RewardedVideo) &&
                   appodeal::Appodeal::IsLoaded(AdType::Banner);
        }));
        // Drops the lines of the start and first caching, so later checks and counts cover only
        // what the test itself causes.
        log.Clear();
    }
};

TEST(AppodealChannel, ChildDirectedTreatmentFollowsTheStoredAge) {
    for (int age : {13, 14}) {
        AppodealWorld w(age);
        EXPECT_EQ(w.appodeal().initializedTypes, 7);
        EXPECT_EQ(w.appodeal().appKeyTail, "…cdef");
        w.Seconds(0.2f);
        // childDirected is an optional: while empty it equals neither true nor false, so this also
        // proves that it was set. Age 13 still counts as a child, 14 does not.
        EXPECT_EQ(w.appodeal().childDirected, age <= 13) << "age " << age;
        EXPECT_TRUE(w.appodeal().rewardedListener() && w.appodeal().interstitialListener())
            << "the channel listens";
    }
}

TEST(AppodealChannel, LoadAllAdsRunsOneSecondAfterInitialisation) {
    AppodealWorld w;
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "load banner")) << "the start's banner request";
    ASSERT_TRUE(w.RunUntil([&] { return w.appodeal().childDirected.has_value(); }));
    // childDirected going from empty to set marks the initialisation, and the delay is measured
    // from there.
    float initialisedAt = Time::time();
    ASSERT_TRUE(w.RunUntil([&] { return w.log.Contains(LogLevel::Error, "loading Start"); }));
    // Time moves in whole frames, so the load may be seen up to a frame late; 1.5 frames covers
    // that with some room for rounding.
    EXPECT_NEAR(Time::time() - initialisedAt, 1.0f, 1.5f * kFrame);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "loading end"));
    for (int type : {AdType::Interstitial, AdType::Banner, AdType::RewardedVideo})
        EXPECT_TRUE(appodeal::Appodeal::IsAutoCacheEnabled(type)) << type;
    EXPECT_FALSE(appodeal::Appodeal::IsAutoCacheEnabled(AdType::Mrec));

    // Started again with everything loaded: the two lines, and no new load.
    w.UntilLoaded();
    size_t requests = w.appodeal().cacheRequests.size();
    w.channel().SetConfiguration();
    ASSERT_TRUE(w.RunUntil([&] { return w.log.Contains(LogLevel::Error, "loading end"); }));
    // UntilLoaded emptied the log, so this counts the second start alone. A second subscription
    // would have written the line twice.
    EXPECT_EQ(w.log.Count("loading Start"), 1u) << "one subscription, however often it starts";
    EXPECT_EQ(w.appodeal().cacheRequests.size(), requests);
}

TEST(AppodealChannel, InterstitialCloseRunsTheContinuationOnce) {
    AppodealWorld w;
    w.UntilLoaded();
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "interstatial Show"));
    ASSERT_TRUE(w.RunUntil([&] { return closed > 0; }));
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial shown."));
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial closed."));
    w.channel().OnInterstitialClosed();  // a later close without a new show
    EXPECT_EQ(closed, 1);
}

TEST(AppodealChannel, InterstitialNotLoadedRunsAtOnceAndCaches) {
    AppodealWorld w;
    int closed = 0;
    // No time has been stepped since the start, so nothing is cached. The continuation must run
    // anyway, and the miss turns auto-caching on for the next show.
    w.channel().ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "interstatial load"));
    EXPECT_TRUE(appodeal::Appodeal::IsAutoCacheEnabled(AdType::Interstitial));
}

TEST(AppodealChannel, RewardIsGrantedBeforeTheVideoShows) {
    AppodealWorld w;
    w.UntilLoaded();
    w.appodeal().settings.autoCloseAfter = 0.0f;
    // 99 cannot come from the display, so the check below also fails if the grant never ran.
    size_t overlaysAtGrant = 99;
    int granted = 0, refused = 0;
    w.router.RewardedAds(
        [&] {
            ++granted;
            overlaysAtGrant = w.display().overlays().size();
        },
        [&] { ++refused; });
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(overlaysAtGrant, 0u) << "granted before the video is on screen";
    ASSERT_EQ(w.display().overlays().size(), 1u);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "rewarded show"));

    w.Seconds(3.1f);
    ASSERT_TRUE(w.display().CloseTop());  // closed early
    w.Frames(2);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Rewarded video closed. Finished: False"));
    EXPECT_EQ(granted, 1) << "nothing taken back, nothing given twice";
    EXPECT_EQ(refused, 0);
}

TEST(AppodealChannel, FinishedVideoOnlyLogs) {
    AppodealWorld w;
    w.UntilLoaded();
    int granted = 0;
    w.router.RewardedAds([&] { ++granted; }, [] {});
    // The video is already on screen when RewardedAds returns, so an empty list here means that it
    // has closed.
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }));
    w.Frames(2);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Rewarded video finished: amount=10, name=coins"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Rewarded video closed. Finished: True"));
    EXPECT_EQ(granted, 1);
}

TEST(AppodealChannel, RefusedVideoShowsTheNoticeForThreeSeconds) {
    AppodealWorld w;
    w.UntilLoaded();
    w.appodeal().settings.failToShow = true;  // loaded, but refused for the "default" placement
    int granted = 0, refused = 0;
    w.router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
    // The video counts as loaded, so the router does not refuse, and the failed show grants
    // nothing. Callers cannot rely on an answer in this case; the notice is the player's only
    // feedback.
    EXPECT_EQ(granted + refused, 0) << "neither continuation";
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "rewarded load"));
    EXPECT_TRUE(appodeal::Appodeal::IsAutoCacheEnabled(AdType::RewardedVideo));

    Transform& t = w.notice->transform();
    w.Frames(1);
    EXPECT_TRUE(w.notice->gameObject().activeSelf()) << "shown as the pop-in starts";
    // The waits add up from the refusal: 0.5 + 2.45 = 2.95 s at full size, 3.25 s in mid-shrink,
    // 3.55 s gone. The single frame above comes on top.
    w.Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
    w.Seconds(2.45f);  // 2.95 s
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
    EXPECT_TRUE(w.notice->gameObject().activeSelf());
    w.Seconds(0.3f);  // 3.25 s: shrinking
    EXPECT_LT(t.localScale().x, 1.0f);
    EXPECT_GT(t.localScale().x, 0.0f);
    w.Seconds(0.3f);  // 3.55 s
    EXPECT_FLOAT_EQ(t.localScale().x, 0.0f);
    EXPECT_FALSE(w.notice->gameObject().activeSelf());
}

TEST(AppodealChannel, BannerShowsWhenLoadedAndCachesOtherwise) {
    AppodealWorld w;
    // The start's own banner request found nothing cached, and a banner that loads later needs a
    // new request to be shown.
    EXPECT_TRUE(w.display().visibleBanners().empty());
    w.UntilLoaded();
    w.router.BannerAds();
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "banner show"));
    ASSERT_EQ(w.display().visibleBanners().size(), 1u);
    EXPECT_EQ(w.display().visibleBanners()[0].edge, ScreenEdge::Bottom);
    w.channel().HideBanner();
    EXPECT_TRUE(w.display().visibleBanners().empty());

    // MREC is not among the types started: asking caches nothing and shows nothing.
    EXPECT_FALSE(w.channel().IsMRECAvailable());
    w.channel().ShowMREC();
    w.Seconds(1.0f);
    EXPECT_FALSE(w.channel().IsMRECAvailable());
}

TEST(AppodealChannel, AvailabilityCheckRequestsWhatIsMissing) {
    AppodealWorld w;
    ASSERT_TRUE(w.RunUntil([&] { return w.appodeal().initialized(); }));
    // The check has a side effect: besides answering false it requests the missing ad.
    EXPECT_FALSE(w.channel().IsInterstitialAvailable());
    // The limit of 0.6 s is below the one-second delay of the general load, so an ad that arrives
    // in time came from the check's own request.
    ASSERT_TRUE(w.RunUntil([&] { return w.channel().IsInterstitialAvailable(); }, 0.6f))
        << "cached on request";
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Interstitial loaded."));
}

}  // namespace
}  // namespace fl::test
