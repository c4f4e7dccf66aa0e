/*
 * Runs the ads of the Appodeal SDK, whose calls are static, so the channel keeps little more than
 * its relay, its subscription and the callbacks of a show. SetConfiguration starts the SDK if an
 * age is stored; the initialised event then sets the child flag and schedules LoadAllAds, which
 * turns on automatic caching. The show methods present an ad if one is loaded and otherwise ask
 * for one. SDK events travel from the relay through the main-thread queue to the handler of the
 * same name, and an interstitial's end resumes the caller there.
 */
#include "ads/AppodealManager.h"

#include <utility>

#include "ads/AdText.h"
#include "ads/Age.h"
#include "platform/ads/AdsService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Label.h"

namespace fl {

using appodeal::AdType;
using appodeal::Appodeal;
using appodeal::ShowStyle;

// The SDK's listener: called on the SDK's thread, it only posts the call to the frame thread, where it
// reaches the channel if the channel still lives.
class AppodealManager::Relay : public appodeal::IRewardedVideoAdListener,
                               public appodeal::IInterstitialAdListener {
  public:
    // The relay shares ownership of the queue, so it can still post after the channel is gone; the
    // channel is held by a Ref that can be tested.
    Relay(std::shared_ptr<MainThreadQueue> queue, Ref<AppodealManager> channel)
        : queue_(std::move(queue)), channel_(std::move(channel)) {}

    void OnRewardedVideoLoaded(bool isPrecache) override {
        Post([isPrecache](AppodealManager& m) { m.OnRewardedVideoLoaded(isPrecache); });
    }
    void OnRewardedVideoFailedToLoad() override {
        Post([](AppodealManager& m) { m.OnRewardedVideoFailedToLoad(); });
    }
    void OnRewardedVideoShowFailed() override {
        Post([](AppodealManager& m) { m.OnRewardedVideoShowFailed(); });
    }
    void OnRewardedVideoShown() override {
        Post([](AppodealManager& m) { m.OnRewardedVideoShown(); });
    }
    void OnRewardedVideoFinished(double amount, const std::string& name) override {
        // The name arrives by reference, so the job takes a copy that outlasts the SDK's call.
        Post([amount, name](AppodealManager& m) { m.OnRewardedVideoFinished(amount, name); });
    }
    void OnRewardedVideoClosed(bool finished) override {
        Post([finished](AppodealManager& m) { m.OnRewardedVideoClosed(finished); });
    }
    void OnRewardedVideoExpired() override {
        Post([](AppodealManager& m) { m.OnRewardedVideoExpired(); });
    }
    void OnRewardedVideoClicked() override {
        Post([](AppodealManager& m) { m.OnRewardedVideoClicked(); });
    }
    void OnInterstitialLoaded(bool isPrecache) override {
        Post([isPrecache](AppodealManager& m) { m.OnInterstitialLoaded(isPrecache); });
    }
    void OnInterstitialFailedToLoad() override {
        Post([](AppodealManager& m) { m.OnInterstitialFailedToLoad(); });
    }
    void OnInterstitialShowFailed() override {
        Post([](AppodealManager& m) { m.OnInterstitialShowFailed(); });
    }
    void OnInterstitialShown() override {
        Post([](AppodealManager& m) { m.OnInterstitialShown(); });
    }
    void OnInterstitialClosed() override {
        Post([](AppodealManager& m) { m.OnInterstitialClosed(); });
    }
    void OnInterstitialClicked() override {
        Post([](AppodealManager& m) { m.OnInterstitialClicked(); });
    }
    void OnInterstitialExpired() override {
        Post([](AppodealManager& m) { m.OnInterstitialExpired(); });
    }

  private:
    template <class F>
    void Post(F handle) {
        // The job carries its own copy of the channel reference, so it does not depend on the
        // relay still existing when it runs. The test happens on the frame thread, just before the
        // handler is called.
        queue_->Post([channel = channel_, handle] {
            if (channel) handle(*channel.get());
        });
    }
    std::shared_ptr<MainThreadQueue> queue_;
    Ref<AppodealManager> channel_;
};

void AppodealManager::Describe(TypeBuilder<AppodealManager>& t) {
    t.Field("APP_KEY", &AppodealManager::APP_KEY);
    t.Field("noVideoAvailableText", &AppodealManager::noVideoAvailableText);
    t.Field("childAge", &AppodealManager::childAge);
}

void AppodealManager::OnDestroy() {
    // The SDK outlives the channel. Its listener (the relay) may stay registered: it reaches the channel
    // only through a reference that now tests false.
    Appodeal::UnsubscribeInitialized(initSubscription_);
}

// ---------------------------------------------------------------- start

void AppodealManager::SetConfiguration() {
    // Without a stored age the SDK is not started at all; call this again once the age has been
    // saved.
    if (Prefs::HasKey(Age::AgeKey)) InitializeAds();
}

void AppodealManager::InitializeAds() {
    // Made once and reused by later starts, so the SDK is given the same listener each time.
    if (!relay_)
        relay_ = std::make_shared<Relay>(AdsService::Of(engine()).queue(), Ref<AppodealManager>(this));
    // A second start replaces the first subscription, so the initialised event is handled once.
    Appodeal::UnsubscribeInitialized(initSubscription_);
    std::shared_ptr<MainThreadQueue> queue = AdsService::Of(engine()).queue();
    Ref<AppodealManager> self(this);
    // Subscribed before Initialize is called, so an initialised event raised during that call is
    // not missed.
    initSubscription_ = Appodeal::SubscribeInitialized(
        [queue, self](const void* sender, const appodeal::SdkInitializedEventArgs& e) {
            // The event arguments are copied for the later call, while the sender is passed on as
            // a bare pointer. OnInitializationFinished reads neither, and the sender must not be
            // dereferenced there, as it may be gone by then.
            queue->Post([self, sender, e] {
                if (self) self.get()->OnInitializationFinished(sender, e);
            });
        });
    Appodeal::Initialize(APP_KEY, AdType::Interstitial | AdType::Banner | AdType::RewardedVideo, nullptr);
    Appodeal::SetRewardedVideoCallbacks(relay_);
    Appodeal::SetInterstitialCallbacks(relay_);
}

void AppodealManager::OnInitializationFinished(const void*, const appodeal::SdkInitializedEventArgs&) {
    int storedAge = Prefs::GetInt(Age::AgeKey, 0);
    // The age limit itself counts as a child: with childAge at 13, a stored 13 gives true and 14
    // gives false. A missing age reads as 0 and so falls on the child side for any limit of 0 or
    // more.
    Appodeal::SetChildDirectedTreatment(storedAge <= childAge);
    Appodeal::SetRewardedVideoCallbacks(relay_);
    // Caching is put off by a short delay rather than started inside this handler.
    Invoke(&AppodealManager::LoadAllAds, 1.0f);
}

void AppodealManager::LoadAllAds() {
    Log::Error("loading Start");
    // Types that already have an ad are skipped; for the others the SDK is told to keep an ad
    // cached by itself.
    for (int type : {AdType::Banner, AdType::RewardedVideo, AdType::Interstitial})
        if (!Appodeal::IsLoaded(type)) Appodeal::SetAutoCache(type, true);
    Log::Error("loading end");
}

// ---------------------------------------------------------------- showing

void AppodealManager::ShowInterstitial(std::function<void()> onClosed) {
    if (Appodeal::IsLoaded(AdType::Interstitial)) {
        // Stored before Show, so that a closed or failed event finds it.
        _onInterstitialClosed = std::move(onClosed);
        bool shown = Appodeal::Show(ShowStyle::Interstitial);
        Log::Error("interstatial Show");
        // Refused outright, no event will follow: the caller's flow goes on now.
        if (!shown) RunInterstitialContinuation();
    } else {
        // Nothing is loaded: caching is turned on for a later call, and the caller goes on at once
        // instead of waiting for an ad.
        Appodeal::SetAutoCache(AdType::Interstitial, true);
        Log::Error("interstatial load");
        if (onClosed) onClosed();
    }
}

// Reached from a refused show, a failed show and a close. The member is emptied before the call,
// so whichever comes first runs the callback, a second event finds nothing, and the callback may
// itself start a new show.
void AppodealManager::RunInterstitialContinuation() {
    auto continuation = std::exchange(_onInterstitialClosed, nullptr);
    if (continuation) continuation();
}

void AppodealManager::ShowRewardedVideo(std::function<void()> onRewardedComplete) {
    if (Appodeal::IsLoaded(AdType::RewardedVideo) && Appodeal::CanShow(AdType::RewardedVideo, kPlacement)) {
        onRewardedCompleteCallback = std::move(onRewardedComplete);
        auto reward = std::exchange(onRewardedCompleteCallback, nullptr);
        if (reward) reward();
        Appodeal::Show(ShowStyle::RewardedVideo);
        Log::Error("rewarded show");
    } else {
        // With no video to show, the caller's callback is dropped without being run; the player
        // sees the notice instead.
        StartRoutine(NoVideoAvailable());
        Appodeal::SetAutoCache(AdType::RewardedVideo, true);
        Log::Error("rewarded load");
    }
}

Routine AppodealManager::NoVideoAvailable() {
    // The label is optional: without one the routine ends at once and no notice appears.
    if (!noVideoAvailableText) co_return;
    Ref<Label> label = noVideoAvailableText;
    // The label is activated when the tween starts, since it is left inactive after each notice.
    // Growing takes 0.5 seconds.
    ScaleTo(label->transform(), 1.0f, 0.5f).OnStart([label] {
        if (label) label->gameObject().SetActive(true);
    });
    // The wait counts from the start of the growth, not its end: the label is full size from about
    // 0.5 to 3 seconds and is hidden at about 3.5.
    co_await WaitForSeconds(3.0f);
    // Checked again because the label may have been destroyed during the wait; the tween callbacks
    // test it for the same reason.
    if (!label) co_return;
    ScaleTo(label->transform(), 0.0f, 0.5f).OnComplete([label] {
        if (label) label->gameObject().SetActive(false);
    });
}

// If no banner is loaded this only turns on caching; the banner does not appear by itself later,
// so the caller has to ask again.
void AppodealManager::ShowBanner() {
    if (Appodeal::IsLoaded(AdType::Banner)) {
        Appodeal::Show(ShowStyle::BannerBottom);
        Log::Error("banner show");
    } else {
        Appodeal::SetAutoCache(AdType::Banner, true);
        Log::Error("load banner");
    }
}

void AppodealManager::HideBanner() {
    Appodeal::Hide(AdType::Banner);
}

void AppodealManager::ShowMREC() {
    if (Appodeal::IsLoaded(AdType::Mrec))
        Appodeal::ShowMrecView(appodeal::ViewPosition::Bottom, appodeal::ViewPosition::Centered, kPlacement);
    else
        Appodeal::Cache(AdType::Mrec);
}

namespace {
// A question with a side effect: when the answer is false it also requests a load, so a caller
// polling the availability methods below sends a request on each miss.
bool LoadedOrCache(int type) {
    bool loaded = Appodeal::IsLoaded(type);
    if (!loaded) Appodeal::Cache(type);
    return loaded;
}
}  // namespace

bool AppodealManager::IsInterstitialAvailable() {
    return LoadedOrCache(AdType::Interstitial);
}
bool AppodealManager::IsRewardedVideoAvailable() {
    return LoadedOrCache(AdType::RewardedVideo);
}
bool AppodealManager::IsBannerAvailable() {
    return LoadedOrCache(AdType::Banner);
}
bool AppodealManager::IsMRECAvailable() {
    return LoadedOrCache(AdType::Mrec);
}

// ---------------------------------------------------------------- listener handlers

void AppodealManager::OnRewardedVideoLoaded(bool isPrecache) {
    // Like the other rewarded handlers below, this only logs; none of them changes the channel's
    // state or runs a callback.
    Log::Info("Rewarded video loaded. Precache: " + TrueFalse(isPrecache));
}
void AppodealManager::OnRewardedVideoFailedToLoad() {
    Log::Warning("Rewarded video failed to load.");
}
void AppodealManager::OnRewardedVideoShowFailed() {
    Log::Warning("Rewarded video show failed.");
}
void AppodealManager::OnRewardedVideoShown() {
    Log::Info("Rewarded video shown.");
}
void AppodealManager::OnRewardedVideoFinished(double amount, const std::string& name) {
    Log::Info("Rewarded video finished: amount=" + ToText(amount) + ", name=" + name);
}
void AppodealManager::OnRewardedVideoClosed(bool finished) {
    Log::Info("Rewarded video closed. Finished: " + TrueFalse(finished));
}
void AppodealManager::OnRewardedVideoExpired() {
    Log::Warning("Rewarded video expired.");
}
void AppodealManager::OnRewardedVideoClicked() {
    Log::Info("Rewarded video clicked.");
}
// The precache flag is ignored for interstitials, though the relay passes it on.
void AppodealManager::OnInterstitialLoaded(bool) {
    Log::Info("Interstitial loaded.");
}
void AppodealManager::OnInterstitialFailedToLoad() {
    Log::Info("Interstitial failed to load.");
}
void AppodealManager::OnInterstitialShowFailed() {
    Log::Info("Interstitial show failed.");
    // A failed show brings the caller on just as a close does, so its flow is not left waiting.
    RunInterstitialContinuation();
}
void AppodealManager::OnInterstitialShown() {
    Log::Info("Interstitial shown.");
}
void AppodealManager::OnInterstitialClosed() {
    Log::Info("Interstitial closed.");
    // Does nothing if the callback has already run or none was given.
    RunInterstitialContinuation();
}
void AppodealManager::OnInterstitialClicked() {
    Log::Info("Interstitial clicked.");
}
// Expiry does not end a show, so a stored continuation is left alone.
void AppodealManager::OnInterstitialExpired() {
    Log::Info("Interstitial expired.");
}

}  // namespace fl
