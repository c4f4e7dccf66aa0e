#include "ads/MultipleAdsManager.h"

#include <utility>

#include "ads/AdsManager.h"
#include "ads/Age.h"
#include "ads/AppodealManager.h"
#include "game/InstanceClaim.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace fl {

Ref<MultipleAdsManager> MultipleAdsManager::Instance;

void MultipleAdsManager::Describe(TypeBuilder<MultipleAdsManager>& t) {
    t.Field("appodealAdActivate", &MultipleAdsManager::appodealAdActivate);
    t.Field("admobAdActivate", &MultipleAdsManager::admobAdActivate);
    t.Field("disableAdsOnChild", &MultipleAdsManager::disableAdsOnChild);
    t.Field("childAge", &MultipleAdsManager::childAge);
    t.Field("appodealManager", &MultipleAdsManager::appodealManager);
    t.Field("adsManager", &MultipleAdsManager::adsManager);
    t.Static("Instance", &MultipleAdsManager::Instance);
}

void MultipleAdsManager::Awake() {
    // The result of the claim is not used, so the wiring below runs whether or not this router
    // became Instance.
    ClaimInstance(Instance, *this, ClaimRule::KeptCopiesStay);
    if (AppodealInUse()) {
        appodealManager->gameObject().SetActive(true);
        appodealManager->childAge = childAge;
    }
    if (AdmobInUse()) {
        adsManager->gameObject().SetActive(true);
        adsManager->childAge = childAge;
    }
}

bool MultipleAdsManager::AppodealInUse() const {
    if (!appodealAdActivate) return false;
    if (!appodealManager) {
        // exchange sets the flag and returns its old value, so only the first call logs; the flag
        // is mutable because this method is const.
        if (!std::exchange(warnedAppodeal_, true))
            Log::Warning("MultipleAdsManager: appodealAdActivate is set but appodealManager is missing.");
        return false;
    }
    return true;
}

bool MultipleAdsManager::AdmobInUse() const {
    if (!admobAdActivate) return false;
    if (!adsManager) {
        if (!std::exchange(warnedAdmob_, true))
            Log::Warning("MultipleAdsManager: admobAdActivate is set but adsManager is missing.");
        return false;
    }
    return true;
}

bool MultipleAdsManager::ChildRuleAllows() const {
    if (!disableAdsOnChild) return true;
    // With the rule on, a player with no stored age is treated as a child. The comparison below is
    // strict: at childAge 13, a stored 13 is refused and 14 is allowed.
    if (!Prefs::HasKey(Age::AgeKey)) return false;
    return Prefs::GetInt(Age::AgeKey, 0) > childAge;
}

bool MultipleAdsManager::CanShowRewarded() {
    if (!ChildRuleAllows()) return false;
    if (AppodealInUse() && appodealManager->IsRewardedVideoAvailable()) return true;
    return AdmobInUse() && adsManager->AdmobIsRewardedVideoAvailble();
}

void MultipleAdsManager::AdsInitialization() {
    if (!ChildRuleAllows()) return;
    if (AdmobInUse()) adsManager->InitializeGoogleMobileAds();
    if (AppodealInUse()) appodealManager->SetConfiguration();
    // Last, once the channels have been told to start. BannerAds tests the rule again because it
    // can also be called on its own.
    BannerAds();
}

void MultipleAdsManager::BannerAds() {
    if (!ChildRuleAllows()) return;
    if (AppodealInUse()) appodealManager->ShowBanner();
    if (AdmobInUse()) adsManager->AdmobBannarLoadAd();
}

void MultipleAdsManager::InterstitialAds(std::function<void()> callBack) {
    AdsService& ads = AdsService::Of(engine());
    // A channel that is switched on but missing answers like one with no ad: the caller's flow goes on.
    bool any = false;
    // Tests the bare switch, not AppodealInUse. With Appodeal switched on but missing and AdMob
    // off, the else branch runs callBack and `any` is true, so the last line does not run it a
    // second time.
    if (appodealAdActivate) {
        any = true;
        if (AppodealInUse() && appodealManager->IsInterstitialAvailable())
            appodealManager->ShowInterstitial(ads.BindToScene(callBack, "Interstitial (Appodeal)"));
        else
            callBack();
    }
    if (admobAdActivate) {
        any = true;
        if (AdmobInUse() && adsManager->AdmobIsInterstitialAvailble())
            adsManager->AdmobShowInterstitialAd(ads.BindToScene(callBack, "Interstitial (AdMob)"));
        else
            callBack();
    }
    if (!any) callBack();
}

void MultipleAdsManager::RewardedAds(std::function<void()> callBack, std::function<void()> secondCallback) {
    AdsService& ads = AdsService::Of(engine());
    bool any = false;
    if (appodealAdActivate) {
        any = true;
        if (AppodealInUse() && appodealManager->IsRewardedVideoAvailable())
            appodealManager->ShowRewardedVideo(callBack);  // granted at once, inside the call
        else
            secondCallback();
    }
    if (admobAdActivate) {
        any = true;
        // Both continuations are bound because the ad outlives this call; the direct
        // secondCallback below runs while the caller is still waiting, so it needs no binding.
        if (AdmobInUse() && adsManager->AdmobIsRewardedVideoAvailble())
            adsManager->AdmobShowRewardedAd(ads.BindToScene(callBack, "Rewarded ad (AdMob)"),
                                            ads.BindToScene(secondCallback, "Rewarded ad (AdMob)"));
        else
            secondCallback();
    }
    if (!any) secondCallback();
}

}  // namespace fl
