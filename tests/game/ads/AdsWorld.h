#pragma once
// The shared headless game with no scene loaded, and the ad router built as the splash scene holds it: a
// router object with its two channels below it, switched off until the router wakes.
#include <gtest/gtest.h>

#include <functional>

#include "ads/AdsManager.h"
#include "ads/AppodealManager.h"
#include "ads/MultipleAdsManager.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/store/Prefs.h"

namespace fl::test {

inline constexpr float kFrame = GameWorld::kStep;
inline constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

struct RouterSettings {
    bool admob = true;
    bool appodeal = false;
    bool disableAdsOnChild = false;
    int childAge = 13;
};

struct AdsWorld : GameWorld {
    AdsWorld() {
        EXPECT_TRUE(Ready());
        MultipleAdsManager::Instance = nullptr;
    }

    AdsService& ads() { return AdsService::Of(engine); }
    admob::TestNetwork& admob() { return ads().admob(); }
    appodeal::TestNetwork& appodeal() { return ads().appodeal(); }
    AdDisplay& display() { return ads().display(); }

    void StoreAge(int age) {
        Prefs::SetInt(StoredKeys::UserAge, age);
        Prefs::Save();
    }

    // The router and its channels, as designer data would set them; the router wakes last.
    MultipleAdsManager& MakeRouter(const RouterSettings& s = {}) {
        GameObject* root = engine.CreateObject("Ads");
        root->SetActive(false);
        auto* router = root->AddComponent<MultipleAdsManager>();
        GameObject* admobObject = engine.CreateObject("AdMob", &root->transform());
        admobObject->SetActive(false);
        AdsManager* admobChannel = admobObject->AddComponent<AdsManager>();
        admobChannel->bannarId18Plus = "plus/banner";
        admobChannel->interstatialId18Plus = "plus/interstitial";
        admobChannel->rewardedId18Plus = "plus/rewarded";
        admobChannel->rewardedInterstatialId18Plus = "plus/rewarded-interstitial";
        admobChannel->appopenAdId18Plus = "plus/app-open";
        admobChannel->bannarId18Below = "below/banner";
        admobChannel->interstatialId18Below = "below/interstitial";
        admobChannel->rewardedId18Below = "below/rewarded";
        admobChannel->rewardedInterstatialId18Below = "below/rewarded-interstitial";
        admobChannel->appopenAdId18Below = "below/app-open";
        GameObject* appodealObject = engine.CreateObject("Appodeal", &root->transform());
        appodealObject->SetActive(false);
        AppodealManager* appodealChannel = appodealObject->AddComponent<AppodealManager>();
        appodealChannel->APP_KEY = kTestKey;
        router->admobAdActivate = s.admob;
        router->appodealAdActivate = s.appodeal;
        router->disableAdsOnChild = s.disableAdsOnChild;
        router->childAge = s.childAge;
        router->adsManager = admobChannel;
        router->appodealManager = appodealChannel;
        root->SetActive(true);
        return *router;
    }
    AdsManager& admobChannel() { return *MultipleAdsManager::Instance->adsManager.get(); }
    AppodealManager& appodealChannel() { return *MultipleAdsManager::Instance->appodealManager.get(); }

    // Ad networks answer within seconds: a wait that names no limit gives up after 10.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        return GameWorld::RunUntil(done, seconds);
    }
};

}  // namespace fl::test
