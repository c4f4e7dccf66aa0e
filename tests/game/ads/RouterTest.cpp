/*
 * Tests the router's decisions above the two channels: whether the child rule lets them start,
 * which router becomes the shared instance, and how often a caller's callbacks run. Calls go to
 * each channel that is switched on, and each answers for itself, so with both in use one request
 * can run the same callback twice. With both switched off the router answers once on its own.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace fl::test {
namespace {

TEST(Router, ChildRuleDecidesWhetherChannelsStart) {
    struct Case {
        bool disableAdsOnChild;
        int storedAge;  // -1: none stored
        bool starts;
    };
    // Ages 13 and 14 bracket the limit of 13: equal to the limit is still a child. With the rule
    // on, a missing age is treated like a child's; with it off, even age 5 starts the ads.
    const Case cases[] = {
        {true, -1, false}, {true, 13, false}, {true, 14, true}, {false, -1, true}, {false, 5, true},
    };
    for (const Case& c : cases) {
        AdsWorld w;
        // -1 must not reach the store, where it would count as a stored age.
        if (c.storedAge >= 0) w.StoreAge(c.storedAge);
        MultipleAdsManager& router = w.MakeRouter({true, true, c.disableAdsOnChild, 13});
        router.AdsInitialization();
        w.Seconds(1.0f);
        SCOPED_TRACE(testing::Message() << "disable " << c.disableAdsOnChild << " age " << c.storedAge);
        EXPECT_EQ(w.admob().initializeCalls, c.starts ? 1 : 0);
        EXPECT_EQ(w.admob().LoadCount(AdFormat::Banner) > 0, c.starts);
        EXPECT_EQ(w.log.Contains(LogLevel::Error, "load banner"), c.starts) << "Appodeal's banner request";
        // Appodeal also needs a stored age. In the row {false, -1, true} AdMob initialises and
        // Appodeal's banner is requested, but Appodeal itself is not initialised.
        EXPECT_EQ(w.appodeal().initializeCalls, c.starts && c.storedAge >= 0 ? 1 : 0);

        // A child kept from ads who asks for a reward hears at once that there is none.
        int granted = 0, refused = 0;
        router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
        // Only the blocked rows have a fixed answer; in the others it depends on what has loaded
        // after one second.
        if (!c.starts) {
            EXPECT_EQ(refused, 2) << "once per channel in use";
            EXPECT_EQ(granted, 0);
        }
    }
}

TEST(Router, RouterRegistersOnceAndOutlivesItsScene) {
    AdsWorld w;
    // 9 differs from the default of 13, so finding it on the channel below proves that the router
    // handed it down.
    MultipleAdsManager& first = w.MakeRouter({true, false, false, 9});
    EXPECT_TRUE(MultipleAdsManager::Instance == &first);
    EXPECT_EQ(first.gameObject().scene(), &w.engine.persistentScene());
    EXPECT_TRUE(first.adsManager->gameObject().activeSelf()) << "the channel in use is switched on";
    EXPECT_EQ(first.adsManager->childAge, 9);
    EXPECT_FALSE(first.appodealManager->gameObject().activeSelf()) << "the one not in use stays off";

    // Opposite switches and another age, so that nothing seen on the second router's channel can
    // stem from the first.
    MultipleAdsManager& second = w.MakeRouter({false, true, false, 20});
    EXPECT_TRUE(MultipleAdsManager::Instance == &first);
    EXPECT_NE(second.gameObject().scene(), &w.engine.persistentScene()) << "not registered, not kept";
    EXPECT_TRUE(second.appodealManager->gameObject().activeSelf()) << "still wakes its own channels";
    EXPECT_EQ(second.appodealManager->childAge, 20);
}

TEST(Router, CallbacksRunOncePerChannelInUseWhenNoAdIsReady) {
    struct Case {
        bool admob, appodeal;
        int expected;
    };
    // With neither channel the router runs the continuation itself, hence 1 and not 0. With both,
    // each channel runs it, hence 2, so a continuation must bear being called twice.
    for (const Case& c :
         {Case{false, false, 1}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 2}}) {
        AdsWorld w;
        w.StoreAge(30);
        MultipleAdsManager& router = w.MakeRouter({c.admob, c.appodeal, false, 13});
        int closed = 0, granted = 0, refused = 0;
        // AdsInitialization has not been called, so no ad can be ready in either channel.
        router.InterstitialAds([&] { ++closed; });
        router.RewardedAds([&] { ++granted; }, [&] { ++refused; });
        SCOPED_TRACE(testing::Message() << "admob " << c.admob << " appodeal " << c.appodeal);
        EXPECT_EQ(closed, c.expected);
        EXPECT_EQ(refused, c.expected);
        EXPECT_EQ(granted, 0);
        if (!c.admob && !c.appodeal) {
            router.AdsInitialization();
            router.BannerAds();
            w.Seconds(1.0f);
            EXPECT_EQ(w.admob().loads.size() + w.appodeal().cacheRequests.size(), 0u);
            EXPECT_EQ(w.admob().initializeCalls + w.appodeal().initializeCalls, 0);
        }
    }
}

TEST(Router, SwitchWithoutItsChannelActsAsNoAd) {
    AdsWorld w;
    w.StoreAge(30);
    GameObject* root = w.engine.CreateObject("Ads");
    root->SetActive(false);
    auto* router = root->AddComponent<MultipleAdsManager>();
    router->admobAdActivate = true;
    // The router wakes here with the switch on and adsManager still unset; waking, starting and
    // showing must all get past that.
    root->SetActive(true);
    router->AdsInitialization();
    int closed = 0;
    router->InterstitialAds([&] { ++closed; });
    EXPECT_EQ(closed, 1) << "Retry and Next still lead on";
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning,
                               "MultipleAdsManager: admobAdActivate is set but adsManager is missing."));
}

TEST(Router, BothNetworksShowAndEachClosesForItself) {
    AdsWorld w;
    w.StoreAge(30);
    MultipleAdsManager& router = w.MakeRouter({true, true, false, 13});
    router.AdsInitialization();
    // The count of 2 below must come from the interstitials alone, so the wait wants a clear
    // screen as well as a loaded AdMob ad.
    ASSERT_TRUE(w.RunUntil(
        [&] { return w.display().overlays().empty() && router.adsManager->AdmobIsInterstitialAvailble(); }));
    w.Seconds(1.6f);  // Appodeal caches one second after it started
    // Without a loaded ad Appodeal would run the continuation at once, and `closed` would not be 0
    // after the call.
    ASSERT_TRUE(router.appodealManager->IsInterstitialAvailable());

    int closed = 0;
    router.InterstitialAds([&] { ++closed; });
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(w.display().overlays().size(), 2u) << "one overlay per network";
    ASSERT_TRUE(w.RunUntil([&] { return closed == 2; }, 20.0f));
    // Leaves time for a third call to show itself, since the wait ended as soon as the count
    // reached 2.
    w.Seconds(1.0f);
    EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace fl::test
