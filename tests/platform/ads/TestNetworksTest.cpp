/*
 * Drives the AdMob and Appodeal test networks through an engine's frames: a test asks for an ad,
 * runs the frames its answer needs, then checks the callbacks and what the ad display holds. The
 * client calls are static and take no engine, so each test makes its NetWorld before the first of
 * them. Faults are switched on through a network's settings ahead of the call they should affect.
 * Latency is counted in frames of 1/60 s, which keeps the results independent of the machine's
 * speed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/core/Log.h"

namespace fl::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// The ads reference is initialised from engine, so engine must stay the first member.
struct NetWorld {
    Engine engine;
    AdsService& ads = AdsService::Of(engine);
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
};

// What one load answered. The callback writes these plain fields on a worker thread, and the tests
// read them after the frame that delivered the answer has returned.
struct Loaded {
    std::shared_ptr<admob::InterstitialAd> ad;
    std::optional<admob::LoadAdError> error;
    std::thread::id thread;
    int answers = 0;
};

// The callback keeps a reference to out, so the Loaded must stay alive and in place until the
// answer has come.
void LoadInterstitial(Loaded& out, const std::string& unit = "unit/1234") {
    admob::InterstitialAd::Load(unit, {}, [&out](std::shared_ptr<admob::InterstitialAd> ad, auto error) {
        out.ad = std::move(ad);
        out.error = std::move(error);
        out.thread = std::this_thread::get_id();
        ++out.answers;
    });
}

TEST(AdMobTestNetwork, LoadAnswersAfterTheLatencyOnAWorkerThread) {
    NetWorld w;
    Loaded l;
    LoadInterstitial(l);
    // 29 frames are 0.483 s, just short of the latency; the next one reaches it.
    w.Frames(29);
    EXPECT_EQ(l.answers, 0);
    w.Frames(1);  // 0.5 s
    ASSERT_EQ(l.answers, 1);
    ASSERT_TRUE(l.ad);
    EXPECT_FALSE(l.error);
    EXPECT_NE(l.thread, std::this_thread::get_id());
    EXPECT_TRUE(l.ad->CanShowAd());
}

TEST(AdMobTestNetwork, AnswersFollowTheFaultSettings) {
    // One fault setting and the answer it should give. An answer can hold an ad, an error, or
    // neither, as with answerEmpty.
    struct Case {
        std::function<void(AdNetworkSettings&)> set;
        std::string unit;
        bool ad;
        int code;  // 0: no error
    };
    const std::vector<Case> cases = {
        {[](AdNetworkSettings&) {}, "unit/1", true, 0},
        {[](AdNetworkSettings& s) { s.fillRate = 0; }, "unit/1", false, 3},
        {[](AdNetworkSettings& s) { s.failLoads = true; }, "unit/1", false, 2},
        {[](AdNetworkSettings& s) { s.answerEmpty = true; }, "unit/1", false, 0},
        {[](AdNetworkSettings&) {}, "", false, 1},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one case's fault settings out of the next.
        NetWorld w;
        c.set(w.ads.admob().settings);
        Loaded l;
        LoadInterstitial(l, c.unit);
        // One frame more than the 30 of the latency.
        w.Frames(31);
        // Both halves are checked because code 0 alone does not mean success: the empty answer has
        // no error and no ad either.
        EXPECT_EQ(bool(l.ad), c.ad);
        EXPECT_EQ(l.error ? l.error->code : 0, c.code);
    }
}

TEST(AdMobTestNetwork, FillRateIsAShareOfLoads) {
    NetWorld w;
    w.ads.admob().settings.fillRate = 0.3f;
    // Sized once, before the loads: the callbacks hold references to the elements, and growing the
    // vector would leave them dangling.
    std::vector<Loaded> loads(300);
    for (Loaded& l : loads)
        LoadInterstitial(l);
    w.Frames(31);
    int filled = 0;
    for (const Loaded& l : loads)
        filled += l.ad != nullptr;
    // 0.3 of 300 loads is 90. The standard deviation of such a count is about 8, so 25 leaves
    // roughly three of them on each side.
    EXPECT_NEAR(filled, 90, 25);
}

TEST(AdMobTestNetwork, ShownAdIsAnOverlayAndRaisesItsEvents) {
    NetWorld w;
    Loaded l;
    LoadInterstitial(l, "ca-app-pub-3940256099942544/1033173712");
    w.Frames(31);
    ASSERT_TRUE(l.ad);
    std::vector<std::string> events;
    // The handlers are set before Show, so that an event raised at once is recorded too.
    l.ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    l.ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    l.ad->OnAdPaid = [&](const admob::AdValue&) { events.push_back("paid"); };
    l.ad->OnAdClicked = [&] { events.push_back("clicked"); };
    l.ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    l.ad->Show();
    // An ad can be shown once: it stops being showable as soon as Show is called, not when it
    // closes.
    EXPECT_FALSE(l.ad->CanShowAd());
    ASSERT_NE(w.ads.display().top(), nullptr);
    const AdOverlay& o = *w.ads.display().top();
    EXPECT_EQ(o.network, "AdMob (test)");
    EXPECT_EQ(o.format, AdFormat::Interstitial);
    EXPECT_EQ(o.adUnit, "…3712");
    w.Frames(1);
    EXPECT_TRUE(w.ads.display().ClickTop());
    EXPECT_TRUE(w.ads.display().CloseTop());
    // Frames run before the comparison, so events that are not raised inside the calls themselves
    // have arrived as well.
    w.Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));

    l.ad->Show();  // shown already
    int failed = 0;
    // Set after the failing Show and still called, which shows that the failure is delivered in a
    // later frame and not from within Show.
    l.ad->OnAdFullScreenContentFailed = [&](const admob::AdError&) { ++failed; };
    w.Frames(1);
    EXPECT_EQ(failed, 1);
}

TEST(AdMobTestNetwork, RewardIsEarnedOnlyByWatchingLongEnough) {
    // The two watch times lie on either side of the 5 seconds that earn the reward. The ad is
    // closable after 1 second, so the 2-second case also shows that being allowed to close is not
    // enough.
    for (float watch : {2.0f, 6.0f}) {
        NetWorld w;
        auto& s = w.ads.admob().settings;
        s.autoCloseAfter = watch;
        s.rewardedClosableAfter = 1.0f;
        std::shared_ptr<admob::RewardedAd> ad;
        admob::RewardedAd::Load("unit/r", {}, [&](auto a, auto) { ad = a; });
        w.Frames(31);
        ASSERT_TRUE(ad);
        int rewards = 0;
        ad->Show([&](const admob::Reward& r) {
            EXPECT_EQ(r.type, "coins");
            ++rewards;
        });
        EXPECT_EQ(w.ads.display().top()->closableAfter, 1.0f);
        // A few frames beyond the automatic close: 125 frames for 2 seconds, 365 for 6.
        w.Frames(int(watch * 60) + 5);
        EXPECT_TRUE(w.ads.display().overlays().empty());
        EXPECT_EQ(rewards, watch >= 5.0f ? 1 : 0) << watch;
    }
}

TEST(AdMobTestNetwork, BannerShowsOnceLoadedWhileItsViewLives) {
    NetWorld w;
    {
        // The view lives in this inner scope, so its destructor runs before the last check.
        admob::BannerView view("unit/banner-9876", admob::AdSize::Banner(), admob::AdPosition::Bottom);
        EXPECT_TRUE(w.ads.display().visibleBanners().empty());
        view.LoadAd({});
        w.Frames(31);
        ASSERT_EQ(w.ads.display().visibleBanners().size(), 1u);
        EXPECT_EQ(w.ads.display().visibleBanners()[0].adUnit, "…9876");
        EXPECT_EQ(w.ads.admob().LoadCount(AdFormat::Banner), 1);
    }
    // This asks for all banners, not the visible ones: the view's end removes the banner and does
    // not merely hide it.
    EXPECT_TRUE(w.ads.display().banners().empty());
}

TEST(AppodealTestNetwork, CachesAfterInitialisationAndReloadsAfterAShow) {
    NetWorld w;
    auto& net = w.ads.appodeal();
    using appodeal::AdType;
    using appodeal::Appodeal;
    // Both requests come before Initialize. The automatic caching is remembered and takes effect
    // at the start; the rewarded video stays unloaded because Initialize is not given that type.
    Appodeal::SetAutoCache(AdType::Interstitial, true);
    Appodeal::Cache(AdType::RewardedVideo);
    // 40 frames would be enough for a load, had one begun.
    w.Frames(40);
    EXPECT_FALSE(Appodeal::IsLoaded(AdType::Interstitial)) << "nothing loads before the SDK starts";
    int initialised = 0;
    Appodeal::SubscribeInitialized([&](const void*, const appodeal::SdkInitializedEventArgs& e) {
        EXPECT_TRUE(e.errors.empty());
        ++initialised;
    });
    Appodeal::Initialize("0123456789abcdef0123456789abcdef0123456789abcdef",
                         AdType::Interstitial | AdType::Banner);
    // 6 frames for the start to be reported, then 31 for the load that follows it.
    w.Frames(6 + 31);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(Appodeal::IsLoaded(AdType::Interstitial)) << "automatic caching was on";
    EXPECT_FALSE(Appodeal::IsLoaded(AdType::RewardedVideo)) << "not a started type";
    EXPECT_TRUE(Appodeal::CanShow(AdType::Interstitial, "default"));
    // The ad is still loaded here, so CanShow answers for the fault as well as for the cache. The
    // fault is taken back so that the same ad can be shown below.
    net.settings.failToShow = true;
    EXPECT_FALSE(Appodeal::CanShow(AdType::Interstitial, "default"));
    net.settings.failToShow = false;

    EXPECT_TRUE(Appodeal::Show(appodeal::ShowStyle::Interstitial));
    // Show uses up the cached ad at once. The second Show fails for want of an ad, and the
    // replacement is not loaded yet.
    EXPECT_FALSE(Appodeal::IsLoaded(AdType::Interstitial));
    EXPECT_FALSE(Appodeal::Show(appodeal::ShowStyle::Interstitial)) << "nothing left to show";
    w.Frames(6 * 60 + 2);  // the viewer closes it; caching brings the next
    w.Frames(31);
    EXPECT_TRUE(Appodeal::IsLoaded(AdType::Interstitial));
}

TEST(AppodealTestNetwork, BadAppKeyIsReportedWithoutShowingIt) {
    Log::SetConsoleEnabled(false);
    // The capture begins before the engine exists, so the search for the key covers the start-up
    // lines too.
    LogCapture log;
    NetWorld w;
    std::vector<std::string> errors;
    appodeal::Appodeal::SubscribeInitialized(
        [&](const void*, const appodeal::SdkInitializedEventArgs& e) { errors = e.errors; });
    appodeal::Appodeal::Initialize("NOT-A-KEY-but-long-enough-1234", appodeal::AdType::Interstitial);
    // A bad key does not silence the initialised event: it still comes, with the reason in its
    // errors.
    w.Frames(10);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The app key …1234 is not 48 lowercase hexadecimal characters; no ads will load.");
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find("NOT-A-KEY"), std::string::npos) << line;
    // An explicit request does not get round the bad key, even after more frames than a load
    // takes.
    appodeal::Appodeal::Cache(appodeal::AdType::Interstitial);
    w.Frames(40);
    EXPECT_FALSE(appodeal::Appodeal::IsLoaded(appodeal::AdType::Interstitial));
}

}  // namespace
}  // namespace fl::test
