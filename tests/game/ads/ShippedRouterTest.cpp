#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "game/StoredKeys.h"
#include "platform/data/DataLoader.h"

namespace fl::test {
namespace {

// The router template as shipped: AdMob on, the child rule on at 13, the networks' test values.
TEST(ShippedRouter, TemplateStartsTheAdMobChannelForAnAdult) {
    AdsWorld w;
    ASSERT_TRUE(w.Ready());
    Engine& engine = w.engine;

    Ref<GameObject> prototype;
    DataLoader* loader = engine.GetService<DataLoader>();
    ASSERT_NE(loader, nullptr);
    Status s = loader->GetTemplate("AdRouter", prototype);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_TRUE(prototype);
    engine.Instantiate(*prototype);

    ASSERT_TRUE(MultipleAdsManager::Instance);
    MultipleAdsManager& router = *MultipleAdsManager::Instance.get();
    EXPECT_TRUE(router.admobAdActivate);
    EXPECT_FALSE(router.appodealAdActivate);
    EXPECT_TRUE(router.disableAdsOnChild);
    EXPECT_EQ(router.childAge, 13);
    ASSERT_TRUE(router.adsManager && router.appodealManager);
    EXPECT_TRUE(router.adsManager->gameObject().activeSelf());
    EXPECT_EQ(router.appodealManager->APP_KEY.size(), 48u);

    Prefs::SetInt(StoredKeys::UserAge, 30);
    router.AdsInitialization();
    EXPECT_EQ(router.adsManager->interstitialUnitInUse(), "ca-app-pub-3940256099942544/1033173712");
    w.Frames(60);
    EXPECT_TRUE(router.adsManager->AdmobIsInterstitialAvailble());
}

}  // namespace
}  // namespace fl::test
