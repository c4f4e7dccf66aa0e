#pragma once
// A headless engine with the game's types, stored settings in a fresh folder, and the ad router built as the
// splash scene holds it: a router object with its two channels below it, switched off until the router wakes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "GameHooks.h"
#include "ads/AdsManager.h"
#include "ads/AppodealManager.h"
#include "ads/MultipleAdsManager.h"
#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace fl::test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

struct RouterSettings {
    bool admob = true;
    bool appodeal = false;
    bool disableAdsOnChild = false;
    int childAge = 13;
};

class SaveFolder {
  public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fl-ads-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary directory";
        path_ = pattern;
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

struct AdsWorld {
    SaveFolder saves;
    Engine engine;
    LogCapture log;

    AdsWorld() {
        Log::SetConsoleEnabled(false);
        AppSettings settings;
        settings.saveDir = saves.path();
        EXPECT_TRUE(SetUpEngine(engine, settings, GameHooks()).ok());
        MultipleAdsManager::Instance = nullptr;
    }

    AdsService& ads() { return AdsService::Of(engine); }
    admob::TestNetwork& admob() { return ads().admob(); }
    appodeal::TestNetwork& appodeal() { return ads().appodeal(); }
    AdDisplay& display() { return ads().display(); }

    void StoreAge(int age) {
        Prefs::SetInt("UserAge", age);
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

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Frames until `done` holds, at most `seconds` of them; false when it never did.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }
};

}  // namespace fl::test
