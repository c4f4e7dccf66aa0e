#pragma once
// The Appodeal network's SDK as the game sees it: a test network that speaks the operations the Appodeal
// channel calls. After Initialize the SDK loads an ad type when asked to cache it, or by itself while
// automatic caching is on for the type (again after each show, and after a failed load once
// autoCacheRetryAfter has passed). A shown interstitial or rewarded video is an overlay in AdDisplay; the
// banner and the MREC view sit at the bottom while shown. Listener events are raised on a worker thread by
// default (settings: AdsService::appodeal()); the initialised event on the frame thread.
//
// Every operation acts on the current engine's AdsService.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fl::appodeal {

// Ad types (bit flags, combined with |).
struct AdType {
    static constexpr int Interstitial = 1;
    static constexpr int Banner = 2;
    static constexpr int RewardedVideo = 4;
    static constexpr int Mrec = 8;
};

struct ShowStyle {
    static constexpr int Interstitial = 1;
    static constexpr int BannerBottom = 2;
    static constexpr int RewardedVideo = 32;
};

// Positions of the MREC view.
struct ViewPosition {
    static constexpr int Bottom = -1;
    static constexpr int Centered = -2;
};

class IRewardedVideoAdListener {
  public:
    virtual ~IRewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

class IInterstitialAdListener {
  public:
    virtual ~IInterstitialAdListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

struct SdkInitializedEventArgs {
    std::vector<std::string> errors;  // empty when the SDK started cleanly
};

// The SDK's initialised event: handlers get the sender (the SDK) and the arguments.
using InitializedHandler = std::function<void(const void* sender, const SdkInitializedEventArgs& e)>;

class Appodeal {
  public:
    // Subscribes to the initialised event; the number unsubscribes.
    static int SubscribeInitialized(InitializedHandler handler);
    static void UnsubscribeInitialized(int subscription);

    // `listener` is the SDK's optional extra listener object; the game passes none.
    static void Initialize(const std::string& appKey, int adTypes, const void* listener = nullptr);
    static bool IsInitialized(int adType);
    // Listeners are shared: the SDK keeps them while registered. nullptr unregisters.
    static void SetRewardedVideoCallbacks(std::shared_ptr<IRewardedVideoAdListener> listener);
    static void SetInterstitialCallbacks(std::shared_ptr<IInterstitialAdListener> listener);
    static void SetChildDirectedTreatment(bool value);

    static bool IsLoaded(int adType);
    static bool CanShow(int adType, const std::string& placement = "default");
    static void SetAutoCache(int adTypes, bool autoCache);
    static bool IsAutoCacheEnabled(int adType);
    static void Cache(int adTypes);
    static bool Show(int showStyle, const std::string& placement = "default");
    static bool ShowMrecView(int yPosition, int xPosition, const std::string& placement);
    static void Hide(int adTypes);
};

}  // namespace fl::appodeal
