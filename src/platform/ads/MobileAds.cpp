#include "platform/ads/MobileAds.h"

#include <utility>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/Secrets.h"
#include "platform/core/Engine.h"

namespace fl::admob {

namespace {

// The current engine's network, or none outside a running engine.
std::shared_ptr<TestNetwork> CurrentNetwork() {
    if (!Engine::HasCurrent()) return nullptr;
    return AdsService::Current().admob().shared_from_this();
}

bool IsRewardedFormat(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::ToString() const {
    return "Response ID: " + responseId + ", Adapter: " + adapterClassName;
}

// ---------------------------------------------------------------- facades

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
    if (auto net = CurrentNetwork()) net->Initialize(std::move(onInitialized));
}

void MediationPartner::SetConsent(const std::string& key, bool value) {
    if (auto net = CurrentNetwork()) net->consent[key] = value;
}

std::optional<bool> MediationPartner::Consent(const std::string& key) {
    auto net = CurrentNetwork();
    if (!net) return std::nullopt;
    auto it = net->consent.find(key);
    if (it == net->consent.end()) return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------- full-screen ads

FullScreenAd::FullScreenAd(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}

FullScreenAd::~FullScreenAd() {
    // Events still on their way find no handle and are dropped.
    state_->ad = nullptr;
}

bool FullScreenAd::CanShowAd() const {
    auto net = state_->network.lock();
    return net && net->CanShow(*state_);
}

void FullScreenAd::Destroy() {
    state_->destroyed = true;
}

ResponseInfo FullScreenAd::GetResponseInfo() const {
    return state_->response;
}

AdFormat FullScreenAd::format() const {
    return state_->format;
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    state_->onReward = std::move(onReward);
    if (auto net = state_->network.lock()) net->Show(state_);
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) {
    if (auto net = CurrentNetwork()) net->Load(AdFormat::Interstitial, adUnitId, request, std::move(done));
}
void InterstitialAd::Show() {
    ShowAd({});
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> done) {
    if (auto net = CurrentNetwork()) net->Load(AdFormat::Rewarded, adUnitId, request, std::move(done));
}
void RewardedAd::Show(std::function<void(const Reward&)> onReward) {
    ShowAd(std::move(onReward));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> done) {
    if (auto net = CurrentNetwork())
        net->Load(AdFormat::RewardedInterstitial, adUnitId, request, std::move(done));
}
void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onReward) {
    ShowAd(std::move(onReward));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> done) {
    if (auto net = CurrentNetwork()) net->Load(AdFormat::AppOpen, adUnitId, request, std::move(done));
}
void AppOpenAd::Show() {
    ShowAd({});
}

// ---------------------------------------------------------------- banner view

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<detail::BannerState>()) {
    state_->view = this;
    state_->adUnitId = adUnitId;
    if (auto net = CurrentNetwork()) {
        state_->network = net;
        net->RegisterBanner(*state_, size, position);
    }
}

BannerView::~BannerView() {
    Destroy();
    state_->view = nullptr;
}

void BannerView::LoadAd(const AdRequest& request) {
    auto net = state_->network.lock();
    if (!net || !state_->displayId) return;
    net->loads.push_back({AdFormat::Banner, state_->adUnitId, request.keywords});
    net->LoadBanner(state_);
}

void BannerView::Destroy() {
    if (auto net = state_->network.lock()) net->RemoveBanner(*state_);
    state_->displayId = 0;
}

// ---------------------------------------------------------------- the network

TestNetwork::TestNetwork(AdScheduler& scheduler, AdDisplay& display)
    : scheduler_(scheduler), display_(display), random_(settings.seed) {}

int TestNetwork::LoadCount(AdFormat format) const {
    int n = 0;
    for (const LoadRecord& r : loads)
        n += r.format == format;
    return n;
}

void TestNetwork::Raise(std::function<void()> event) {
    if (settings.eventThread == RaiseOn::WorkerThread)
        AdScheduler::RunOnWorker(event);
    else
        event();
}

void TestNetwork::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
    ++initializeCalls;
    if (!onInitialized) return;
    scheduler_.After(settings.initLatency, [self = weak_from_this(), onInitialized] {
        auto net = self.lock();
        if (!net) return;
        InitializationStatus status{net->adapters};
        net->Raise([&] { onInitialized(status); });
    });
}

TestNetwork::Answer TestNetwork::NextAnswer(const std::string& adUnitId) {
    const std::string domain = "test.mobileads";
    if (adUnitId.empty()) return {false, LoadAdError{1, domain, "Invalid request: the ad unit id is empty."}};
    if (settings.failLoads)
        return {false, LoadAdError{2, domain, "Network error: the network is unreachable."}};
    if (settings.answerEmpty) return {false, std::nullopt};
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < settings.fillRate) return {true, {}};
    return {false, LoadAdError{3, domain, "No fill."}};
}

template <class Ad>
void TestNetwork::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                       LoadCallback<Ad> done) {
    loads.push_back({format, adUnitId, request.keywords});
    if (!done) return;
    scheduler_.After(settings.loadLatency, [self = weak_from_this(), format, adUnitId, done] {
        auto net = self.lock();
        if (!net) return;
        Answer answer = net->NextAnswer(adUnitId);
        std::shared_ptr<Ad> ad;
        if (answer.fill) {
            auto state = std::make_shared<detail::AdState>();
            state->network = net;
            state->format = format;
            state->adUnitId = adUnitId;
            state->response = {"test-response-" + std::to_string(net->nextResponse_++),
                               net->adapters[0].first};
            state->loadedAt = net->scheduler_.now();
            ad.reset(new Ad(state));
            state->ad = ad.get();
            std::erase_if(net->live_, [](const auto& w) { return w.expired(); });
            net->live_.push_back(state);
        }
        net->Raise([&] { done(ad, answer.error); });
    });
}

template void TestNetwork::Load<InterstitialAd>(AdFormat, const std::string&, const AdRequest&,
                                                LoadCallback<InterstitialAd>);
template void TestNetwork::Load<RewardedAd>(AdFormat, const std::string&, const AdRequest&,
                                            LoadCallback<RewardedAd>);
template void TestNetwork::Load<RewardedInterstitialAd>(AdFormat, const std::string&, const AdRequest&,
                                                        LoadCallback<RewardedInterstitialAd>);
template void TestNetwork::Load<AppOpenAd>(AdFormat, const std::string&, const AdRequest&,
                                           LoadCallback<AppOpenAd>);

bool TestNetwork::CanShow(const detail::AdState& state) const {
    if (state.destroyed || state.shown || settings.failToShow) return false;
    bool expired = settings.expireAfter > 0.0f && scheduler_.now() - state.loadedAt >= settings.expireAfter;
    return !expired;
}

void TestNetwork::RaiseFullScreen(const std::shared_ptr<detail::AdState>& state, float delay,
                                  std::function<void(FullScreenAd&)> event) {
    int times = settings.duplicateEvents ? 2 : 1;
    for (int i = 0; i < times; ++i)
        scheduler_.After(delay, [self = weak_from_this(), state, event] {
            auto net = self.lock();
            if (!net) return;
            net->Raise([&] {
                if (state->ad) event(*state->ad);
            });
        });
}

void TestNetwork::Show(const std::shared_ptr<detail::AdState>& state) {
    ++showCalls;
    const std::string domain = "test.mobileads";
    if (!CanShow(*state)) {
        const char* why =
            state->shown ? "The ad has already been shown." : "The ad is not ready to be shown.";
        RaiseFullScreen(state, settings.lateEvents, [err = AdError{4, domain, why}](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(err);
        });
        return;
    }
    state->shown = true;
    if (settings.failToOpen) {
        AdError err{5, domain, "The ad failed to open its full screen content."};
        RaiseFullScreen(state, settings.lateEvents, [err](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(err);
        });
        return;
    }

    bool rewarded = IsRewardedFormat(state->format);
    AdOverlay overlay;
    overlay.network = kName;
    overlay.format = state->format;
    overlay.adUnit = MaskSecret(state->adUnitId);
    overlay.closableAfter = rewarded ? settings.rewardedClosableAfter : settings.interstitialClosableAfter;
    overlay.rewardAfter = rewarded ? settings.rewardAfter : 0.0f;
    overlay.autoCloseAfter = settings.autoCloseAfter;
    AdDisplay::OverlayHooks hooks;
    std::weak_ptr<detail::AdState> weakState = state;
    hooks.onClosed = [self = weak_from_this(), weakState](float shownFor) {
        auto net = self.lock();
        auto st = weakState.lock();
        if (net && st) net->Closed(st, shownFor);
    };
    hooks.onClicked = [self = weak_from_this(), weakState] {
        auto net = self.lock();
        auto st = weakState.lock();
        if (net && st) net->Click(st);
    };
    state->overlay = display_.ShowOverlay(std::move(overlay), std::move(hooks));

    RaiseFullScreen(state, 0.0f, [](FullScreenAd& ad) {
        if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
    });
    RaiseFullScreen(state, 0.0f, [](FullScreenAd& ad) {
        if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded();
    });
    RaiseFullScreen(state, 0.0f, [](FullScreenAd& ad) {
        if (ad.OnAdPaid) ad.OnAdPaid(AdValue{1500, "USD"});
    });
    if (rewarded)
        scheduler_.After(settings.rewardAfter, [self = weak_from_this(), weakState] {
            auto net = self.lock();
            auto st = weakState.lock();
            if (!net || !st || st->earned || !net->display_.IsShowing(st->overlay)) return;
            st->earned = true;
            if (!st->onReward) return;
            Reward reward{"coins", 10.0};
            net->Raise([&] { st->onReward(reward); });
        });
}

void TestNetwork::Click(const std::shared_ptr<detail::AdState>& state) {
    RaiseFullScreen(state, 0.0f, [](FullScreenAd& ad) {
        if (ad.OnAdClicked) ad.OnAdClicked();
    });
}

void TestNetwork::Closed(const std::shared_ptr<detail::AdState>& state, float) {
    RaiseFullScreen(state, settings.lateEvents, [](FullScreenAd& ad) {
        if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
    });
}

void TestNetwork::RaiseStrayClose() {
    for (const auto& weak : live_)
        if (auto state = weak.lock(); state && !state->shown)
            RaiseFullScreen(state, 0.0f, [](FullScreenAd& ad) {
                if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
            });
}

void TestNetwork::RegisterBanner(detail::BannerState& state, AdSize size, AdPosition position) {
    AdBanner banner;
    banner.network = kName;
    banner.adUnit = MaskSecret(state.adUnitId);
    banner.edge = position == AdPosition::Top ? ScreenEdge::Top : ScreenEdge::Bottom;
    banner.width = size.width;
    banner.height = size.height;
    state.displayId = display_.AddBanner(std::move(banner));
}

void TestNetwork::LoadBanner(const std::shared_ptr<detail::BannerState>& state) {
    std::weak_ptr<detail::BannerState> weakState = state;
    scheduler_.After(settings.loadLatency, [self = weak_from_this(), weakState] {
        auto net = self.lock();
        auto st = weakState.lock();
        if (!net || !st || !st->displayId) return;
        Answer answer = net->NextAnswer(st->adUnitId);
        if (AdBanner* b = net->display_.FindBanner(st->displayId); b && answer.fill) b->loaded = true;
        net->Raise([&] {
            if (!st->view) return;
            if (answer.fill && st->view->OnBannerAdLoaded) st->view->OnBannerAdLoaded();
            if (!answer.fill && st->view->OnBannerAdLoadFailed)
                st->view->OnBannerAdLoadFailed(
                    answer.error.value_or(LoadAdError{3, "test.mobileads", "No fill."}));
        });
    });
}

void TestNetwork::RemoveBanner(detail::BannerState& state) {
    if (state.displayId) display_.RemoveBanner(state.displayId);
    state.displayId = 0;
}

}  // namespace fl::admob
