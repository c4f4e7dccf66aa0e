/*
 * Forwards the static Appodeal calls to the current engine's test network and plays out the life
 * of its ads. Each ad type has a cache entry that goes from loading to loaded and, for full-screen
 * ads, is used up by a show; banners and MRECs stay loaded while their view comes and goes.
 * Latencies, retries, expiry and rewards are tasks on the scheduler. These tasks and the overlay
 * hooks hold the network weakly, so they do nothing once it is gone.
 */
#include "platform/ads/Appodeal.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/ads/Secrets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl::appodeal {

namespace {

// Null without an engine, and the facade then answers false or 0 or does nothing. With an engine,
// even a plain query such as IsLoaded adds the AdsService if it is not there yet.
TestNetwork* CurrentNetwork() {
    if (!Engine::HasCurrent()) return nullptr;
    return &AdsService::Current().appodeal();
}

// Also the order in which a mask's types are visited, and so the order their loads start in.
constexpr int kTypes[] = {AdType::Interstitial, AdType::Banner, AdType::RewardedVideo, AdType::Mrec};

// Calls f for each single type in a mask.
template <class F>
void ForEachType(int mask, F f) {
    for (int t : kTypes)
        if (mask & t) f(t);
}

// Uppercase A to F is refused. The cast matters because isdigit is undefined for a negative char.
bool IsAppKey(const std::string& key) {
    return key.size() == 48 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

// ---------------------------------------------------------------- facade

int Appodeal::SubscribeInitialized(InitializedHandler handler) {
    auto* net = CurrentNetwork();
    return net ? net->Subscribe(std::move(handler)) : 0;
}
void Appodeal::UnsubscribeInitialized(int subscription) {
    if (auto* net = CurrentNetwork()) net->Unsubscribe(subscription);
}
void Appodeal::Initialize(const std::string& appKey, int adTypes, const void*) {
    if (auto* net = CurrentNetwork()) net->Initialize(appKey, adTypes);
}
bool Appodeal::IsInitialized(int adType) {
    auto* net = CurrentNetwork();
    return net && net->IsInitialized(adType);
}
void Appodeal::SetRewardedVideoCallbacks(std::shared_ptr<IRewardedVideoAdListener> listener) {
    if (auto* net = CurrentNetwork()) net->SetRewardedListener(std::move(listener));
}
void Appodeal::SetInterstitialCallbacks(std::shared_ptr<IInterstitialAdListener> listener) {
    if (auto* net = CurrentNetwork()) net->SetInterstitialListener(std::move(listener));
}
void Appodeal::SetChildDirectedTreatment(bool value) {
    if (auto* net = CurrentNetwork()) net->childDirected = value;
}
bool Appodeal::IsLoaded(int adType) {
    auto* net = CurrentNetwork();
    return net && net->IsLoaded(adType);
}
bool Appodeal::CanShow(int adType, const std::string& placement) {
    auto* net = CurrentNetwork();
    return net && net->CanShow(adType, placement);
}
void Appodeal::SetAutoCache(int adTypes, bool autoCache) {
    if (auto* net = CurrentNetwork()) net->SetAutoCache(adTypes, autoCache);
}
bool Appodeal::IsAutoCacheEnabled(int adType) {
    auto* net = CurrentNetwork();
    return net && net->IsAutoCacheEnabled(adType);
}
void Appodeal::Cache(int adTypes) {
    if (auto* net = CurrentNetwork()) net->Cache(adTypes);
}
bool Appodeal::Show(int showStyle, const std::string& placement) {
    auto* net = CurrentNetwork();
    return net && net->Show(showStyle, placement);
}
bool Appodeal::ShowMrecView(int yPosition, int xPosition, const std::string& placement) {
    auto* net = CurrentNetwork();
    return net && net->ShowMrec(yPosition, xPosition, placement);
}
void Appodeal::Hide(int adTypes) {
    if (auto* net = CurrentNetwork()) net->Hide(adTypes);
}

// ---------------------------------------------------------------- the network

TestNetwork::TestNetwork(AdScheduler& scheduler, AdDisplay& display)
    : scheduler_(scheduler), display_(display), random_(settings.seed) {}

// An empty handler is not stored, because calling an empty std::function throws.
int TestNetwork::Subscribe(InitializedHandler handler) {
    if (!handler) return 0;
    int id = nextSubscription_++;
    initHandlers_[id] = std::move(handler);
    return id;
}

void TestNetwork::Unsubscribe(int subscription) {
    initHandlers_.erase(subscription);
}

// The key is checked at once, but the outcome is reported after initLatency. Handlers are called
// for a bad key too, with the reason in args.errors.
void TestNetwork::Initialize(const std::string& appKey, int adTypes) {
    ++initializeCalls;
    initializedTypes = adTypes;
    appKeyTail = MaskSecret(appKey);
    bool valid = IsAppKey(appKey);
    Log::Info(std::string(kName) + ": initialising with app key " + appKeyTail + ".");
    scheduler_.After(settings.initLatency, [self = weak_from_this(), valid] {
        auto net = self.lock();
        if (!net) return;
        SdkInitializedEventArgs args;
        if (!valid) {
            args.errors.push_back("The app key " + net->appKeyTail +
                                  " is not 48 lowercase hexadecimal characters; no ads will load.");
            Log::Warning(std::string(kName) + ": " + args.errors.back());
        }
        // Set before the handlers run, so that a handler can already cache or show ads.
        net->initialized_ = valid;
        // The initialised event is raised on the frame thread; copied, as a handler may unsubscribe.
        auto handlers = net->initHandlers_;
        for (auto& [id, handler] : handlers)
            handler(net.get(), args);
        // Cache refuses to load before initialisation, so types set to auto-cache earlier get
        // their first load here. After a bad key the calls still do nothing.
        for (int t : kTypes)
            if (net->caches_[t].autoCache) net->Cache(t);
    });
}

// For a mask, one matching type is enough: initialised for interstitials alone, a query for
// interstitials and banners together is true.
bool TestNetwork::IsInitialized(int adType) const {
    return initialized_ && (initializedTypes & adType) != 0;
}

void TestNetwork::SetRewardedListener(std::shared_ptr<IRewardedVideoAdListener> listener) {
    rewarded_ = std::move(listener);
}
void TestNetwork::SetInterstitialListener(std::shared_ptr<IInterstitialAdListener> listener) {
    interstitial_ = std::move(listener);
}

// Creates the entry on first use, while FindCache returns null and so can serve the const queries.
// Pass a single type, as a combined mask would become a key of its own.
TestNetwork::TypeCache& TestNetwork::CacheOf(int adType) {
    return caches_[adType];
}
const TestNetwork::TypeCache* TestNetwork::FindCache(int adType) const {
    auto it = caches_.find(adType);
    return it == caches_.end() ? nullptr : &it->second;
}

bool TestNetwork::IsLoaded(int adType) const {
    bool any = false;
    ForEachType(adType, [&](int t) {
        const TypeCache* c = FindCache(t);
        any = any || (c && c->loaded);
    });
    return any;
}

bool TestNetwork::CanShow(int adType, const std::string&) const {
    return initialized_ && IsLoaded(adType) && !settings.failToShow;
}

// Switching it on starts a load straight away. Switching it off leaves a running load and a loaded
// ad as they are; only later reloads stop.
void TestNetwork::SetAutoCache(int adTypes, bool on) {
    ForEachType(adTypes, [&](int t) {
        CacheOf(t).autoCache = on;
        if (on) Cache(t);
    });
}

bool TestNetwork::IsAutoCacheEnabled(int adType) const {
    const TypeCache* c = FindCache(adType);
    return c && c->autoCache;
}

// A type that is already loaded or loading is skipped, so repeated calls never stack up loads.
// Types not passed to Initialize are skipped as well.
void TestNetwork::Cache(int adTypes) {
    ForEachType(adTypes, [&](int t) {
        TypeCache& c = CacheOf(t);
        if (IsInitialized(t) && !c.loaded && !c.loading) StartLoad(t);
    });
}

void TestNetwork::StartLoad(int adType) {
    cacheRequests.push_back(adType);
    CacheOf(adType).loading = true;
    // The delay is fixed now, but the fault switches and the fill rate are read when the answer
    // comes, so a change made in between still counts.
    scheduler_.After(settings.loadLatency, [self = weak_from_this(), adType] {
        auto net = self.lock();
        if (!net) return;
        // The forced failures come first and short-circuit, so they use up no random number. With
        // a fillRate of 0.25 a draw of 0.2 fills and 0.3 does not; a rate of 0 never fills.
        bool fill = !net->settings.failLoads && !net->settings.answerEmpty &&
                    std::uniform_real_distribution<float>(0.0f, 1.0f)(net->random_) < net->settings.fillRate;
        net->Loaded(adType, fill);
    });
}

void TestNetwork::Loaded(int adType, bool fill) {
    TypeCache& c = CacheOf(adType);
    c.loading = false;
    if (!fill) {
        if (adType == AdType::Interstitial)
            RaiseInterstitial(0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialFailedToLoad(); });
        if (adType == AdType::RewardedVideo)
            RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoFailedToLoad(); });
        // The retry is scheduled whether or not auto-caching is on, and the switch is read when it
        // falls due. If another load has begun by then, Cache skips the type.
        scheduler_.After(settings.autoCacheRetryAfter, [self = weak_from_this(), adType] {
            auto net = self.lock();
            if (net && net->CacheOf(adType).autoCache) net->Cache(adType);
        });
        return;
    }
    c.loaded = true;
    // The number ties the expiry task to this one ad. Say this load makes it 1: showing the ad
    // makes it 2 and the next load 3, so the first ad's task, still holding 1, cannot expire the
    // second ad.
    uint64_t generation = ++c.generation;
    if (adType == AdType::Interstitial)
        RaiseInterstitial(0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialLoaded(false); });
    if (adType == AdType::RewardedVideo)
        RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoLoaded(false); });
    if (settings.expireAfter > 0.0f)
        scheduler_.After(settings.expireAfter, [self = weak_from_this(), adType, generation] {
            auto net = self.lock();
            if (!net) return;
            TypeCache& cache = net->CacheOf(adType);
            if (!cache.loaded || cache.generation != generation) return;
            cache.loaded = false;
            ++cache.generation;
            if (adType == AdType::Interstitial)
                net->RaiseInterstitial(0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialExpired(); });
            if (adType == AdType::RewardedVideo)
                net->RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoExpired(); });
            if (cache.autoCache) net->Cache(adType);
        });
}

// Calls are counted even when the show is refused. The style must equal one of the cases; it is
// not read as a mask.
bool TestNetwork::Show(int showStyle, const std::string&) {
    ++showCalls;
    if (!initialized_) return false;
    switch (showStyle) {
        case ShowStyle::Interstitial:
            return ShowFullScreen(AdType::Interstitial);
        case ShowStyle::RewardedVideo:
            return ShowFullScreen(AdType::RewardedVideo);
        case ShowStyle::BannerBottom:
            return ShowView(AdType::Banner, 320, 50);
        default:
            return false;
    }
}

bool TestNetwork::ShowMrec(int, int, const std::string&) {
    return initialized_ && ShowView(AdType::Mrec, 300, 250);
}

// Showing does not use up the loaded ad, so after Hide the view can come back without another
// load. If its banner is still on display, the call succeeds and adds no second one.
bool TestNetwork::ShowView(int adType, int width, int height) {
    TypeCache& c = CacheOf(adType);
    if (!c.loaded) return false;
    if (c.banner && display_.FindBanner(c.banner)) return true;
    AdBanner banner;
    banner.network = kName;
    banner.format = adType == AdType::Mrec ? AdFormat::Mrec : AdFormat::Banner;
    banner.adUnit = appKeyTail;
    banner.width = width;
    banner.height = height;
    banner.loaded = true;
    c.banner = display_.AddBanner(std::move(banner));
    return true;
}

void TestNetwork::Hide(int adTypes) {
    ForEachType(adTypes, [&](int t) {
        TypeCache& c = CacheOf(t);
        if (c.banner) display_.RemoveBanner(c.banner);
        // The id is reset so that the entry no longer refers to a removed banner.
        c.banner = 0;
    });
}

// False means refused, with the ad still loaded. True means the ad was used up, which includes
// failToOpen: there the caller learns of the failure from the show-failed event, not from the
// result.
bool TestNetwork::ShowFullScreen(int adType) {
    TypeCache& c = CacheOf(adType);
    if (!c.loaded || settings.failToShow) return false;
    // Must come before the Cache call below, which skips a type that is still loaded. Raising the
    // generation makes the ad's pending expiry task void.
    c.loaded = false;
    ++c.generation;
    const bool rewarded = adType == AdType::RewardedVideo;
    const bool twice = settings.duplicateEvents;
    if (settings.failToOpen) {
        if (rewarded)
            RaiseRewarded(
                settings.lateEvents, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoShowFailed(); },
                twice);
        else
            RaiseInterstitial(
                settings.lateEvents, [](IInterstitialAdListener& l) { l.OnInterstitialShowFailed(); }, twice);
        if (c.autoCache) Cache(adType);
        return true;
    }

    // Shared by the reward task, which sets it, and the close hook, which reads it; both outlive
    // this call.
    auto finished = std::make_shared<bool>(false);
    AdOverlay overlay;
    overlay.network = kName;
    overlay.format = rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
    overlay.adUnit = appKeyTail;
    overlay.closableAfter = rewarded ? settings.rewardedClosableAfter : settings.interstitialClosableAfter;
    overlay.rewardAfter = rewarded ? settings.rewardAfter : 0.0f;
    overlay.autoCloseAfter = settings.autoCloseAfter;
    AdDisplay::OverlayHooks hooks;
    // The flag is copied at the moment of closing, so a late event still reports how things stood
    // then. With rewardAfter 5, an ad closed at 4 seconds reports false and one closed at 6
    // reports true. The duplicate and late settings are read at closing too, not at showing.
    hooks.onClosed = [self = weak_from_this(), adType, rewarded, finished](float) {
        auto net = self.lock();
        if (!net) return;
        bool twice = net->settings.duplicateEvents;
        float late = net->settings.lateEvents;
        if (rewarded)
            net->RaiseRewarded(
                late, [done = *finished](IRewardedVideoAdListener& l) { l.OnRewardedVideoClosed(done); },
                twice);
        else
            net->RaiseInterstitial(
                late, [](IInterstitialAdListener& l) { l.OnInterstitialClosed(); }, twice);
        // The next load starts as soon as the overlay closes, even if the closed event itself is
        // delayed.
        if (net->CacheOf(adType).autoCache) net->Cache(adType);
    };
    hooks.onClicked = [self = weak_from_this(), rewarded] {
        auto net = self.lock();
        if (!net) return;
        if (rewarded)
            net->RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoClicked(); });
        else
            net->RaiseInterstitial(0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialClicked(); });
    };
    uint64_t shown = display_.ShowOverlay(std::move(overlay), std::move(hooks));
    if (rewarded) {
        RaiseRewarded(
            0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoShown(); }, twice);
        // The scheduler cannot cancel a task, so this one asks whether the overlay is still up; an
        // ad closed early earns nothing. IsShowing searches the whole stack, so an ad covered by a
        // newer overlay still earns its reward.
        scheduler_.After(settings.rewardAfter, [self = weak_from_this(), shown, finished] {
            auto net = self.lock();
            if (!net || !net->display_.IsShowing(shown)) return;
            *finished = true;
            net->RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) {
                l.OnRewardedVideoFinished(kRewardAmount, kRewardName);
            });
        });
    } else {
        RaiseInterstitial(
            0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialShown(); }, twice);
    }
    return true;
}

// Raises closed events for both full-screen types with no overlay involved. The caches are left
// alone, and the rewarded event reports an unfinished video.
void TestNetwork::RaiseStrayClose() {
    RaiseInterstitial(0.0f, [](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    RaiseRewarded(0.0f, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoClosed(false); });
}

// A duplicate is a second task with the same delay, so it runs after the first. Even with no delay
// the event waits for the scheduler to advance instead of running inside this call.
void TestNetwork::Raise(float delay, std::function<void()> event, bool twice) {
    for (int i = 0; i < (twice ? 2 : 1); ++i)
        scheduler_.After(delay, event, settings.eventThread);
}

void TestNetwork::RaiseInterstitial(float delay, std::function<void(IInterstitialAdListener&)> event,
                                    bool twice) {
    // Names the listener's slot, not the listener now in it; RaiseRewarded does the same with its
    // own slot.
    RaiseTo(&TestNetwork::interstitial_, delay, std::move(event), twice);
}

void TestNetwork::RaiseRewarded(float delay, std::function<void(IRewardedVideoAdListener&)> event,
                                bool twice) {
    RaiseTo(&TestNetwork::rewarded_, delay, std::move(event), twice);
}

}  // namespace fl::appodeal
