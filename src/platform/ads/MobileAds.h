#pragma once
// The AdMob network's SDK as the game sees it: a test network that speaks the operations the AdMob channel
// calls. Loads answer after the network's latency with its fill rate; can-show answers truthfully; a shown
// full-screen ad is an overlay in AdDisplay until the viewer closes it. Ad events and load answers are raised
// on a worker thread by default (settings: AdsService::admob()), so a listener hands game work over to the
// frame thread before touching anything.
//
// Every operation acts on the current engine's AdsService. Handles stay safe after their engine is gone:
// their operations then do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdDisplay.h"

namespace fl::admob {

class TestNetwork;
namespace detail {
struct AdState;
struct BannerState;
}  // namespace detail

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};

// Adapter class name to state, in the SDK's order.
struct InitializationStatus {
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
};

struct AdRequest {
    std::set<std::string> keywords;
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string ToString() const;
};
using LoadAdError = AdError;

struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    std::string ToString() const;
};

struct AdValue {
    int64_t value = 0;  // in micros of the currency
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

struct AdSize {
    int width = 320, height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Bottom, Top };

class MobileAds {
  public:
    // Starts the SDK; `onInitialized` gets the adapter states when it is done. May be called again.
    static void Initialize(std::function<void(const InitializationStatus&)> onInitialized);
};

// The mediation partner's adapter, served through this SDK.
class MediationPartner {
  public:
    static void SetConsent(const std::string& key, bool value);
    // The consent given so far, or none.
    static std::optional<bool> Consent(const std::string& key);
};

// The events every full-screen ad raises; handlers are set before the ad is shown.
class FullScreenAd {
  public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Loaded, not yet shown, not destroyed, not expired.
    bool CanShowAd() const;
    void Destroy();
    ResponseInfo GetResponseInfo() const;
    AdFormat format() const;

    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

  protected:
    explicit FullScreenAd(std::shared_ptr<detail::AdState> state);
    void ShowAd(std::function<void(const Reward&)> onReward);

  private:
    friend class TestNetwork;
    std::shared_ptr<detail::AdState> state_;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

class InterstitialAd : public FullScreenAd {
  public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<InterstitialAd> done);
    void Show();

  private:
    friend class TestNetwork;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> done);
    // `onReward` is called when the viewer has earned the reward.
    void Show(std::function<void(const Reward&)> onReward);

  private:
    friend class TestNetwork;
    using FullScreenAd::FullScreenAd;
};

class RewardedInterstitialAd : public FullScreenAd {
  public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<RewardedInterstitialAd> done);
    void Show(std::function<void(const Reward&)> onReward);

  private:
    friend class TestNetwork;
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
  public:
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> done);
    void Show();

  private:
    friend class TestNetwork;
    using FullScreenAd::FullScreenAd;
};

// A banner at an edge of the screen, drawn while the view exists and has loaded an ad.
class BannerView {
  public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Destroy();

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;

  private:
    std::shared_ptr<detail::BannerState> state_;
};

}  // namespace fl::admob
