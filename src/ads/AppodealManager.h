#pragma once
// AppodealManager: the channel to the Appodeal network. It starts the SDK with the app key for
// interstitial, banner and rewarded video, tells the network whether the player counts as a child, turns on
// automatic caching for every type not loaded one second after start-up, and shows ads for the router. The
// reward is granted just before a rewarded video shows; an interstitial's continuation runs when it closes
// or fails to show. Without a showable rewarded video a notice label pops up for three seconds.
//
// Threading: the SDK calls its listeners on a worker thread; the channel's listener relays each call to the
// frame thread (AdsService's main-thread queue), where the On... handlers below run while this component
// lives.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/Appodeal.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;

class AppodealManager : public Component {
  public:
    static void Describe(TypeBuilder<AppodealManager>& t);

    std::string APP_KEY;
    Ref<Label> noVideoAvailableText;
    int childAge = 13;

    static constexpr const char* kPlacement = "default";

    void OnDestroy() override;

    void SetConfiguration();
    void ShowInterstitial(std::function<void()> onClosed);
    void ShowRewardedVideo(std::function<void()> onRewardedComplete);
    Routine NoVideoAvailable();
    void ShowBanner();
    void HideBanner();
    void ShowMREC();
    bool IsInterstitialAvailable();
    bool IsRewardedVideoAvailable();
    bool IsBannerAvailable();
    bool IsMRECAvailable();

    // Listener handlers, run on the frame thread.
    void OnRewardedVideoLoaded(bool isPrecache);
    void OnRewardedVideoFailedToLoad();
    void OnRewardedVideoShowFailed();
    void OnRewardedVideoShown();
    void OnRewardedVideoFinished(double amount, const std::string& name);
    void OnRewardedVideoClosed(bool finished);
    void OnRewardedVideoExpired();
    void OnRewardedVideoClicked();
    void OnInterstitialLoaded(bool isPrecache);
    void OnInterstitialFailedToLoad();
    void OnInterstitialShowFailed();
    void OnInterstitialShown();
    void OnInterstitialClosed();
    void OnInterstitialClicked();
    void OnInterstitialExpired();

  private:
    class Relay;

    void InitializeAds();
    void OnInitializationFinished(const void* sender, const appodeal::SdkInitializedEventArgs& e);
    void LoadAllAds();
    void RunInterstitialContinuation();

    std::function<void()> onRewardedCompleteCallback;
    std::function<void()> _onInterstitialClosed;
    std::shared_ptr<Relay> relay_;
    int initSubscription_ = 0;
};

}  // namespace fl
