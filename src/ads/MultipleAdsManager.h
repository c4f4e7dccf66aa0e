#pragma once
// MultipleAdsManager: the game's one ad entry point. It starts the channels in use under the child rule,
// forwards banner, interstitial and rewarded requests to them, and guarantees when each continuation runs:
//   InterstitialAds(callBack)   callBack once per channel in use: when its ad closes (or fails to open or
//                               show), or at once when it has none ready; at once when no channel is in use.
//   RewardedAds(callBack, secondCallback)
//                               AdMob: callBack when the ad closes; Appodeal: callBack just before the video
//                               shows; secondCallback at once when a channel has no ad (or none is in use).
// A continuation that would run after the scene that asked for it was unloaded is dropped (see
// AdsService::BindToScene), so a late ad never touches a destroyed scene.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class AdsManager;
class AppodealManager;

class MultipleAdsManager : public Component {
  public:
    static void Describe(TypeBuilder<MultipleAdsManager>& t);

    // The first router created in the run.
    static Ref<MultipleAdsManager> Instance;

    // Settings / Appodeal Ads
    bool appodealAdActivate = false;
    bool admobAdActivate = false;
    // Child ads
    bool disableAdsOnChild = false;
    int childAge = 13;
    // Appodeal Ad Reference
    Ref<AppodealManager> appodealManager;
    // Admob Ad Reference
    Ref<AdsManager> adsManager;

    void Awake() override;

    void AdsInitialization();
    void BannerAds();
    void InterstitialAds(std::function<void()> callBack);
    void RewardedAds(std::function<void()> callBack, std::function<void()> secondCallback);

    // The child rule: false when ads are kept from this player.
    bool ChildRuleAllows() const;
    // Whether RewardedAds would show a video now: the child rule allows it and a channel in use has one
    // ready. A question about an ad is worth asking only then.
    bool CanShowRewarded();

  private:
    // A switch is in use only with its channel present; a missing one is reported once.
    bool AppodealInUse() const;
    bool AdmobInUse() const;
    mutable bool warnedAppodeal_ = false;
    mutable bool warnedAdmob_ = false;
};

}  // namespace fl
