#pragma once
// The AdMob test network behind MobileAds.h: its settings, what it was asked, and the work it does on the
// ad scheduler. Tests reach it through AdsService::admob().
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/MobileAds.h"

namespace fl {
class AdScheduler;
class AdDisplay;
}  // namespace fl

namespace fl::admob {

namespace detail {
// One loaded full-screen ad, shared between its handle and the work scheduled for it.
struct AdState {
    std::weak_ptr<TestNetwork> network;
    FullScreenAd* ad = nullptr;  // the handle, while it lives
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    ResponseInfo response;
    double loadedAt = 0.0;
    bool shown = false;
    bool destroyed = false;
    bool earned = false;
    uint64_t overlay = 0;
    std::function<void(const Reward&)> onReward;
};
struct BannerState {
    std::weak_ptr<TestNetwork> network;
    BannerView* view = nullptr;
    std::string adUnitId;
    uint64_t displayId = 0;
};
}  // namespace detail

struct LoadRecord {
    AdFormat format;
    std::string adUnitId;
    std::set<std::string> keywords;
};

class TestNetwork : public std::enable_shared_from_this<TestNetwork> {
  public:
    static constexpr const char* kName = "AdMob (test)";

    TestNetwork(AdScheduler& scheduler, AdDisplay& display);

    AdNetworkSettings settings;

    // What the game asked of the network.
    int initializeCalls = 0;
    int showCalls = 0;
    std::vector<LoadRecord> loads;  // every load request, banners included
    std::map<std::string, bool> consent;
    int LoadCount(AdFormat format) const;

    // The adapters reported at initialisation, in order.
    std::vector<std::pair<std::string, AdapterStatus>> adapters = {
        {"TestMobileAdsAdapter", {AdapterState::Ready, "Ready"}},
        {"TestPartnerMediationAdapter", {AdapterState::Ready, "Ready"}},
    };

    // Fault: every ad still loaded raises "full screen content closed" though it was never shown.
    void RaiseStrayClose();

    // Used by the handles (MobileAds.h).
    void Initialize(std::function<void(const InitializationStatus&)> onInitialized);
    template <class Ad>
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback<Ad> done);
    bool CanShow(const detail::AdState& state) const;
    void Show(const std::shared_ptr<detail::AdState>& state);
    void Click(const std::shared_ptr<detail::AdState>& state);
    void RegisterBanner(detail::BannerState& state, AdSize size, AdPosition position);
    void LoadBanner(const std::shared_ptr<detail::BannerState>& state);
    void RemoveBanner(detail::BannerState& state);

  private:
    // The answer to one load: an ad, or the error it failed with (neither: the "empty" fault).
    struct Answer {
        bool fill = false;
        std::optional<LoadAdError> error;
    };
    Answer NextAnswer(const std::string& adUnitId);
    void Raise(std::function<void()> event);
    void RaiseFullScreen(const std::shared_ptr<detail::AdState>& state, float delay,
                         std::function<void(FullScreenAd&)> event);
    void Closed(const std::shared_ptr<detail::AdState>& state, float shownFor);

    AdScheduler& scheduler_;
    AdDisplay& display_;
    std::mt19937 random_;
    int nextResponse_ = 1;
    std::vector<std::weak_ptr<detail::AdState>> live_;
};

}  // namespace fl::admob
