#pragma once
// The Appodeal test network behind Appodeal.h: its settings, what it was asked, and its per-type caches.
// Tests reach it through AdsService::appodeal().
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/Appodeal.h"

namespace fl {
class AdScheduler;
class AdDisplay;
}  // namespace fl

namespace fl::appodeal {

class TestNetwork : public std::enable_shared_from_this<TestNetwork> {
  public:
    static constexpr const char* kName = "Appodeal (test)";
    static constexpr double kRewardAmount = 10.0;
    static constexpr const char* kRewardName = "coins";

    TestNetwork(AdScheduler& scheduler, AdDisplay& display);

    AdNetworkSettings settings;

    // What the game asked of the network.
    int initializeCalls = 0;
    int initializedTypes = 0;  // the mask given at initialisation
    std::optional<bool> childDirected;
    std::vector<int> cacheRequests;  // every type a load was started for, in order
    int showCalls = 0;
    std::string appKeyTail;  // the key's masked form, as the SDK logs it

    // The operations of Appodeal.h.
    int Subscribe(InitializedHandler handler);
    void Unsubscribe(int subscription);
    void Initialize(const std::string& appKey, int adTypes);
    bool initialized() const { return initialized_; }
    bool IsInitialized(int adType) const;
    void SetRewardedListener(std::shared_ptr<IRewardedVideoAdListener> listener);
    void SetInterstitialListener(std::shared_ptr<IInterstitialAdListener> listener);
    bool IsLoaded(int adType) const;
    bool CanShow(int adType, const std::string& placement) const;
    void SetAutoCache(int adTypes, bool on);
    bool IsAutoCacheEnabled(int adType) const;
    void Cache(int adTypes);
    bool Show(int showStyle, const std::string& placement);
    bool ShowMrec(int y, int x, const std::string& placement);
    void Hide(int adTypes);

    // Fault: the interstitial and rewarded-video listeners hear "closed" though nothing was shown.
    void RaiseStrayClose();

    // Listeners as registered (tests check the channel registered itself).
    const std::shared_ptr<IRewardedVideoAdListener>& rewardedListener() const { return rewarded_; }
    const std::shared_ptr<IInterstitialAdListener>& interstitialListener() const { return interstitial_; }

  private:
    struct TypeCache {
        bool loaded = false;
        bool loading = false;
        bool autoCache = false;
        uint64_t generation = 0;  // bumped whenever the loaded ad is used up or expires
        uint64_t banner = 0;      // display id of a shown banner or MREC view
    };
    TypeCache& CacheOf(int adType);
    const TypeCache* FindCache(int adType) const;
    void StartLoad(int adType);
    void Loaded(int adType, bool fill);
    bool ShowFullScreen(int adType);
    bool ShowView(int adType, int width, int height);
    void RaiseInterstitial(float delay, std::function<void(IInterstitialAdListener&)> event,
                           bool twice = false);
    void RaiseRewarded(float delay, std::function<void(IRewardedVideoAdListener&)> event, bool twice = false);
    // An event for the listener held in `slot` when it fires; nothing once the network or listener is gone.
    template <class L>
    void RaiseTo(std::shared_ptr<L> TestNetwork::*slot, float delay, std::function<void(L&)> event,
                 bool twice) {
        Raise(
            delay,
            [self = weak_from_this(), slot, event = std::move(event)] {
                auto net = self.lock();
                if (!net) return;
                if (auto listener = (*net).*slot) event(*listener);
            },
            twice);
    }
    void Raise(float delay, std::function<void()> event, bool twice = false);

    AdScheduler& scheduler_;
    AdDisplay& display_;
    std::mt19937 random_;
    bool initialized_ = false;
    std::map<int, InitializedHandler> initHandlers_;
    int nextSubscription_ = 1;
    std::shared_ptr<IRewardedVideoAdListener> rewarded_;
    std::shared_ptr<IInterstitialAdListener> interstitial_;
    std::map<int, TypeCache> caches_;
};

}  // namespace fl::appodeal
