/*
 * Runs the AdMob channel against the headless test network and checks what comes out: unit ids
 * requested, overlays and banners on the display, log lines, and how often each continuation runs.
 * Tests of a running game begin with AdMobWorld, which has already been through start-up and
 * emptied the log, so they read a load count first and compare against it. Tests of start-up
 * itself, or of an ad that was never requested, build a plain AdsWorld. A check that follows a
 * call with no Frames, Seconds or RunUntil between them demands that the effect comes within the
 * call.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "platform/core/SceneManager.h"

namespace fl::test {
namespace {

// Keeps request order and duplicates, so comparing with an expected list also catches a missing,
// extra or reordered request.
std::vector<std::string> UnitsLoaded(const admob::TestNetwork& net) {
    std::vector<std::string> out;
    for (const auto& l : net.loads)
        out.push_back(l.adUnitId);
    return out;
}

// A router with the AdMob channel, started for `age`, its app-open ad seen and closed.
struct AdMobWorld : AdsWorld {
    MultipleAdsManager& router;
    // The comma expression fixes the order: the age is stored first, then MakeRouter's result
    // binds the reference. The AdsWorld base is complete by then, so both of its methods can be
    // called here.
    explicit AdMobWorld(int age = 30, RouterSettings s = {}) : router((StoreAge(age), MakeRouter(s))) {
        router.AdsInitialization();
        // Two waits are needed, because the overlay list is also empty before the ad arrives.
        // Waiting for emptiness alone would succeed at once, and the ad would open in the middle
        // of a test.
        EXPECT_TRUE(RunUntil([&] { return !display().overlays().empty(); })) << "the app-open ad shows";
        EXPECT_TRUE(RunUntil([&] { return display().overlays().empty(); })) << "and closes";
        Frames(2);
        // Start-up lines must go, or a later check for a line such as "Loading the rewarded ad."
        // could be met by start-up's own load.
        log.Clear();
    }
    AdsManager& channel() { return *router.adsManager.get(); }
};

TEST(AdMobChannel, StoredAgeChoosesTheIdGroupAndStartUpLoadsInOrder) {
    // The two ages sit on either side of the boundary: 13 still gets the "below" ids, 14 is the
    // first to get "plus".
    for (int age : {13, 14}) {
        AdsWorld w;
        w.StoreAge(age);
        w.MakeRouter().AdsInitialization();
        std::string group = age > 13 ? "plus/" : "below/";
        // Start-up: app-open, the banner view's request, interstitial, rewarded; then BannerAds' refresh.
        EXPECT_EQ(UnitsLoaded(w.admob()),
                  (std::vector<std::string>{group + "app-open", group + "banner", group + "interstitial",
                                            group + "rewarded", group + "banner"}))
            << "age " << age;
        // Both flags are expected for either age, so consent does not follow the age group.
        EXPECT_EQ(admob::MediationPartner::Consent("gdpr.consent"), true);
        EXPECT_EQ(admob::MediationPartner::Consent("privacy.consent"), true);
        w.Seconds(0.2f);
        EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Adapter: TestMobileAdsAdapter is initialized."));
    }
}

TEST(AdMobChannel, AdapterNotReadyIsLogged) {
    AdsWorld w;
    w.StoreAge(30);
    // Set before the start, since the adapter states are logged in answer to it.
    w.admob().adapters = {{"SlowAdapter", {admob::AdapterState::NotReady, ""}}};
    w.MakeRouter().AdsInitialization();
    w.Seconds(0.2f);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Adapter: SlowAdapter not ready."));
}

TEST(AdMobChannel, BannerRequestsWithAndWithoutAView) {
    AdMobWorld w;
    AdsManager& channel = w.channel();
    // An assert, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(w.display().visibleBanners().size(), 1u);
    EXPECT_EQ(w.display().visibleBanners()[0].edge, ScreenEdge::Bottom);

    int before = w.admob().LoadCount(AdFormat::Banner);
    channel.AdmobBannarLoadAd();
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Banner), before + 1) << "with a view: one request";

    // The view goes within the call: the log, the availability and the banner list are checked
    // without stepping a frame.
    channel.AdmobBannarDestroyAd();
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Destroying banner view."));
    EXPECT_FALSE(channel.IsAdmobBannarAvailable());
    EXPECT_TRUE(w.display().banners().empty());
    channel.AdmobBannarDestroyAd();  // none: nothing happens
    EXPECT_EQ(w.log.Count("Destroying banner view."), 1u);

    before = w.admob().LoadCount(AdFormat::Banner);
    channel.AdmobBannarLoadAd();
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Banner), before + 2)
        << "without a view: create (one), then one more";
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Creating banner view"));
    EXPECT_EQ(w.display().banners().size(), 1u) << "one view at most";
}

TEST(AdMobChannel, InterstitialCloseRunsTheContinuationOnceAndReloads) {
    AdMobWorld w;
    int loads = w.admob().LoadCount(AdFormat::Interstitial);
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "show admob True"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Showing interstitial ad."));
    ASSERT_NE(w.display().top(), nullptr);
    EXPECT_EQ(w.display().top()->format, AdFormat::Interstitial);
    EXPECT_FALSE(w.channel().AdmobIsInterstitialAvailble()) << "a shown ad cannot be shown again";

    // Waits for "more than none" so that a double call also ends the wait and shows up as a wrong
    // count below, not as a timeout.
    ASSERT_TRUE(w.RunUntil([&] { return closed > 0; }));
    EXPECT_EQ(closed, 1);
    for (const char* line :
         {"Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
          "Interstitial ad paid 1500 USD.", "Interstitial ad full screen content closed."})
        EXPECT_TRUE(w.log.Contains(LogLevel::Info, line)) << line;
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Interstitial), loads + 1) << "the next one loads";

    // No continuation is pending at this point, so both counters must stand still. One kept after
    // its first run would lead the game on twice for a single ad.
    w.admob().RaiseStrayClose();  // a second close, without a new show
    w.Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Interstitial), loads + 1) << "and no second reload";
}

TEST(AdMobChannel, NotReadyRunsTheContinuationAtOnce) {
    AdsWorld w;
    w.StoreAge(30);
    // AdsInitialization is not called, so nothing has been requested and each show below finds no
    // ad.
    w.MakeRouter();
    int closed = 0;
    MultipleAdsManager::Instance->adsManager->AdmobShowInterstitialAd([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "show admob False"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
    int rewarded = 0;
    // Called on the channel with a single callback, which runs even though no ad was seen. The
    // form with a separate refusal is the router's RewardedAds.
    MultipleAdsManager::Instance->adsManager->AdmobShowRewardedAd([&] { ++rewarded; });
    EXPECT_EQ(rewarded, 1);
    MultipleAdsManager::Instance->adsManager->ShowAppOpenAd();
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "App open ad is not ready yet."));
}

TEST(AdMobChannel, InterstitialThatFailsToOpenStillLeadsOn) {
    AdMobWorld w;
    // The ad is loaded and only opening it fails, which is a different path from "not ready". The
    // continuation has to run from the failure, or whoever waits for it would be stuck.
    w.admob().settings.failToOpen = true;
    int loads = w.admob().LoadCount(AdFormat::Interstitial);
    int closed = 0;
    w.router.InterstitialAds([&] { ++closed; });
    w.Frames(2);
    EXPECT_EQ(closed, 1) << "the pending continuation runs once";
    EXPECT_TRUE(w.log.Contains(
        LogLevel::Error,
        "Interstitial ad failed to open full screen content with error : Code: 5, Message: The "
        "ad failed to open its full screen content., Domain: test.mobileads"));
    // A failed opening uses up the ad just as a close does, so one new request follows.
    EXPECT_EQ(w.admob().LoadCount(AdFormat::Interstitial), loads + 1);

    // The next show works normally and owns its own continuation.
    w.admob().settings.failToOpen = false;
    // The reload has to arrive first. Otherwise the show would take the not-ready path and run
    // `second` at once, without an ad.
    ASSERT_TRUE(w.RunUntil([&] { return w.channel().AdmobIsInterstitialAvailble(); }));
    int second = 0;
    w.router.InterstitialAds([&] { ++second; });
    ASSERT_TRUE(w.RunUntil([&] { return second > 0; }));
    w.Frames(2);
    // Still 1: the later close reached only the continuation given with the second show.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(second, 1);
}

TEST(AdMobChannel, RewardedClosedEarlyStillRunsTheContinuation) {
    AdMobWorld w;
    // At 0 the overlay no longer closes by itself, which AdMobWorld's start-up relied on, but
    // stays until CloseTop succeeds.
    w.admob().settings.autoCloseAfter = 0.0f;  // the viewer closes by hand
    int granted = 0, refused = 0;
    w.router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
    ASSERT_NE(w.display().top(), nullptr);
    EXPECT_EQ(w.display().top()->format, AdFormat::Rewarded);
    EXPECT_FALSE(w.display().CloseTop()) << "the close control is not there yet";
    // Long enough for the close control to appear, yet too short for the reward, as the reward
    // line's count of 0 shows.
    w.Seconds(3.1f);
    EXPECT_TRUE(w.display().CloseTop());
    w.Frames(2);
    // The continuation has run although no reward was logged, so in this channel the grant does
    // not depend on watching to the end.
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(w.log.Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 0u);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Loading the rewarded ad.")) << "the next one loads";
}

TEST(AdMobChannel, RewardedWatchedToTheEndLogsTheRewardAndGrantsOnce) {
    AdMobWorld w;
    int granted = 0;
    w.router.RewardedAds([&] { ++granted; }, [] {});
    ASSERT_TRUE(w.RunUntil([&] { return granted > 0; }));
    // Leaves time for a second grant to turn up, for example if reward and close each ran the
    // continuation.
    w.Seconds(1.0f);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(w.log.Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1u);
}

TEST(AdMobChannel, AppOpenAdShowsOnLoadAndIsNotReloaded) {
    AdsWorld w;
    w.StoreAge(30);
    MultipleAdsManager& router = w.MakeRouter();
    router.AdsInitialization();
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Loading the app open ad."));
    ASSERT_TRUE(w.RunUntil([&] { return w.display().top() != nullptr; }));
    EXPECT_EQ(w.display().top()->format, AdFormat::AppOpen);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Showing app open ad."));
    ASSERT_TRUE(w.RunUntil([&] { return w.display().overlays().empty(); }));
    // Time for a reload to show itself. Closing an app-open ad requests no successor, unlike the
    // interstitial and rewarded ads.
    w.Seconds(2.0f);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "App open ad full screen content closed."));
    EXPECT_EQ(w.admob().LoadCount(AdFormat::AppOpen), 1);

    router.AdsInitialization();  // a later start (the age gate on a reload) loads one again
    EXPECT_EQ(w.admob().LoadCount(AdFormat::AppOpen), 2);
}

TEST(AdMobChannel, EmptyLoadAnswerLogsTheFailureTextAlone) {
    AdsWorld w;
    w.StoreAge(30);
    // Set before the start, so that start-up's own requests are the ones answered empty.
    w.admob().settings.answerEmpty = true;
    w.MakeRouter().AdsInitialization();
    w.Seconds(1.0f);
    // The expected text stops after the colon, because an empty answer brings no error to append.
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "interstitial ad failed to load an ad with error : "));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "app open ad failed to load an ad with error : "));
}

TEST(AdMobChannel, RewardedInterstitialLoadCarriesTheKeyword) {
    AdMobWorld w;
    // Start-up does not request this format, so the test asks for it. The new request is then the
    // last in `loads`, which is why back() is read below.
    w.channel().AdmobLoadRewardedInterstitialAd();
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Loading the rewarded interstitial ad."));
    ASSERT_FALSE(w.admob().loads.empty());
    EXPECT_EQ(w.admob().loads.back().keywords.count(AdsManager::kRewardedInterstitialKeyword), 1u);
    ASSERT_TRUE(w.RunUntil([&] { return w.channel().AdmobIsRewardedInterstitiralAvailable(); }));
    // Only the fixed head and tail of the line are compared, as the rest of the response id is not
    // known here.
    const std::string loaded = "Rewarded interstitial ad loaded with response : Response ID: test-response-";
    bool found = false;
    for (const LogLine& l : w.log.Lines())
        found |= l.level == LogLevel::Info && l.text.starts_with(loaded) &&
                 l.text.ends_with(", Adapter: TestMobileAdsAdapter");
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace fl::test
