#pragma once
// AdsManager: the channel to the AdMob network. It starts the SDK, gives the mediation partner's consent,
// picks its ad-unit ids by the stored age (at most childAge: the "18 Below" group) and runs the load, show,
// destroy and reload cycle of the banner, interstitial, rewarded, rewarded interstitial and app-open ads,
// logging every SDK event with a fixed text.
//
// Threading: the SDK answers loads and raises ad events on a worker thread. Every one of those is handed to
// the frame thread (AdsService's main-thread queue) before it is handled, and handled only while this
// component lives and only for the ad it holds now, so a late or repeated event of an ad it has let go runs
// nothing. A continuation runs at most once per show.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/ads/MobileAds.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class AdsManager : public Component {
  public:
    static void Describe(TypeBuilder<AdsManager>& t);

    // 18+ AdIds
    std::string bannarId18Plus;
    std::string interstatialId18Plus;
    std::string rewardedId18Plus;
    std::string rewardedInterstatialId18Plus;
    std::string appopenAdId18Plus;
    // 18 Below AdIds
    std::string bannarId18Below;
    std::string interstatialId18Below;
    std::string rewardedId18Below;
    std::string rewardedInterstatialId18Below;
    std::string appopenAdId18Below;

    int childAge = 13;

    static constexpr const char* kRewardedInterstitialKeyword = "puzzle-game";

    void InitializeGoogleMobileAds();
    void SetConfiguration();

    void AdmobCreateBannerView();
    void AdmobBannarLoadAd();
    bool IsAdmobBannarAvailable() const;
    void AdmobBannarDestroyAd();

    void AdmobLoadInterstitialAd();
    void AdmobShowInterstitialAd(std::function<void()> onClosed);
    bool AdmobIsInterstitialAvailble() const;

    void AdmobLoadRewardedAd();
    // `onFailedToOpen` (optional) runs instead when the ad is shown but fails to open: no reward is given.
    void AdmobShowRewardedAd(std::function<void()> onClosed, std::function<void()> onFailedToOpen = {});
    bool AdmobIsRewardedVideoAvailble() const;

    void AdmobLoadRewardedInterstitialAd();
    bool AdmobIsRewardedInterstitiralAvailable() const;

    void LoadAppOpenAd();
    void ShowAppOpenAd();

    // The ids in use (for tests and the inspector).
    const std::string& bannerUnitInUse() const { return admobBannarUnitId; }
    const std::string& interstitialUnitInUse() const { return admobInterstitialadUnitId; }

  private:
    void InatalizeAds();
    void InitalizeMediationConsent();
    void AdmobShowRewardedInterstitialAd();
    void AdmobInterstitialRegisterEventHandlers(const std::shared_ptr<admob::InterstitialAd>& interstitialAd);
    void AdmobRewardedRegisterEventHandlers(const std::shared_ptr<admob::RewardedAd>& ad);
    void AdmobRegisterEventHandlers(const std::shared_ptr<admob::RewardedInterstitialAd>& ad);
    void RegisterEventHandlers(const std::shared_ptr<admob::AppOpenAd>& ad);

    // Wraps an SDK callback so that it runs `handle` on the frame thread while this channel lives.
    template <class... Args>
    std::function<void(Args...)> OnFrameThread(
        std::type_identity_t<std::function<void(AdsManager&, Args...)>> handle);
    // The shared load cycle of the full-screen formats.
    struct FormatTexts;
    template <class Ad>
    void LoadFullScreen(std::shared_ptr<Ad> AdsManager::*held, const std::string& adUnitId,
                        const FormatTexts& texts, const admob::AdRequest& request,
                        void (AdsManager::*attach)(const std::shared_ptr<Ad>&));

    std::string admobBannarUnitId;
    std::string admobInterstitialadUnitId;
    std::string admobRewardedAdUnitId;
    std::string rewardedInterstitialAdUnitId;
    std::string appOpemUnitId;

    std::unique_ptr<admob::BannerView> admobBannarView;
    std::shared_ptr<admob::InterstitialAd> _interstitialAd;
    std::shared_ptr<admob::RewardedAd> _rewardedAd;
    std::shared_ptr<admob::RewardedInterstitialAd> _rewardedInterstitialAd;
    std::shared_ptr<admob::AppOpenAd> appOpenAd;

    std::function<void()> _onInterstitialClosed;
    std::function<void()> _onRewardedClosed;
    std::function<void()> _onRewardedFailedToOpen;
};

}  // namespace fl
