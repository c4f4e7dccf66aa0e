/*
 * Runs the AdMob formats from one start: InitializeGoogleMobileAds starts the SDK and, if an age
 * is stored, SetConfiguration copies one of two sets of ad-unit ids into the ids in use and
 * requests the ads. The full-screen formats share LoadFullScreen, which empties the format's slot,
 * asks for an ad and, when the answer comes, fills the slot and attaches the event handlers. After
 * an interstitial, rewarded or rewarded interstitial ad closes or fails to open, its handler loads
 * the next one. The ids must be chosen before a load, since the load methods read them from the
 * members.
 */
#include "ads/AdsManager.h"

#include <utility>

#include "ads/AdText.h"
#include "ads/Age.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"

namespace fl {

using admob::AdError;
using admob::AdRequest;
using admob::AdValue;
using admob::LoadAdError;
using admob::Reward;

namespace {

// The full-screen ad `ad` is the one `held` names now (not one the channel has let go).
template <class Ad>
bool Holds(const std::shared_ptr<Ad>& held, const std::weak_ptr<Ad>& ad) {
    // The null test matters: an expired ad locks to null, and without the test it would equal an
    // empty slot and pass as the held ad.
    auto a = ad.lock();
    return a && a == held;
}

// Builds the log line for a paid event; the value is printed as the SDK gives it, with no scaling.
std::string Paid(const char* format, const AdValue& v) {
    return std::string(format) + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".";
}

std::string Rewarded(const char* format, const Reward& r) {
    return std::string(format) + " rewarded the user. Type: " + r.type + ", amount: " + ToText(r.amount) +
           ".";
}

}  // namespace

// Holds pointers to string literals, which live as long as the program, so a load callback can
// keep its own copy of the struct at little cost.
struct AdsManager::FormatTexts {
    const char* loadStart;  // nullptr: none
    const char* loadFailed;
    const char* loaded;
};

// The quoted names repeat the members' spelling exactly, odd spellings included. The ids in use
// are not registered, only the two sets they are picked from. A view has no stored value: it calls
// the check each time it is read.
void AdsManager::Describe(TypeBuilder<AdsManager>& t) {
    t.Field("bannarId18Plus", &AdsManager::bannarId18Plus);
    t.Field("interstatialId18Plus", &AdsManager::interstatialId18Plus);
    t.Field("rewardedId18Plus", &AdsManager::rewardedId18Plus);
    t.Field("rewardedInterstatialId18Plus", &AdsManager::rewardedInterstatialId18Plus);
    t.Field("appopenAdId18Plus", &AdsManager::appopenAdId18Plus);
    t.Field("bannarId18Below", &AdsManager::bannarId18Below);
    t.Field("interstatialId18Below", &AdsManager::interstatialId18Below);
    t.Field("rewardedId18Below", &AdsManager::rewardedId18Below);
    t.Field("rewardedInterstatialId18Below", &AdsManager::rewardedInterstatialId18Below);
    t.Field("appopenAdId18Below", &AdsManager::appopenAdId18Below);
    t.Field("childAge", &AdsManager::childAge);
    t.View("IsAdmobBannarAvailable", [](const AdsManager& m) { return m.IsAdmobBannarAvailable(); });
    t.View("AdmobIsInterstitialAvailble",
           [](const AdsManager& m) { return m.AdmobIsInterstitialAvailble(); });
    t.View("AdmobIsRewardedVideoAvailble",
           [](const AdsManager& m) { return m.AdmobIsRewardedVideoAvailble(); });
}

// The type_identity_t parameter keeps Args from being deduced, so callers spell the types out, as
// in OnFrameThread<AdValue>, and a plain lambda can then convert to the std::function.
template <class... Args>
std::function<void(Args...)> AdsManager::OnFrameThread(
    std::type_identity_t<std::function<void(AdsManager&, Args...)>> handle) {
    // The queue is looked up now, while wrapping, so that the callback itself needs neither the
    // engine nor the component on the SDK's thread. Sharing ownership keeps the queue alive as
    // long as the SDK holds the callback.
    std::shared_ptr<MainThreadQueue> queue = AdsService::Of(engine()).queue();
    Ref<AdsManager> self(this);
    // Runs on the SDK's thread: it only copies and posts; the frame thread tests the channel and handles.
    return [queue, self, handle](Args... args) {
        // The arguments are copied into the job because it runs after the SDK's call has returned.
        queue->Post([self, handle, args...] {
            // Tested when the job runs, not when it is posted: the component may be destroyed
            // while the job waits in the queue.
            if (self) handle(*self.get(), args...);
        });
    };
}

// ---------------------------------------------------------------- start

void AdsManager::InitializeGoogleMobileAds() {
    admob::MobileAds::Initialize(
        OnFrameThread<admob::InitializationStatus>([](AdsManager&, admob::InitializationStatus status) {
            for (const auto& [adapter, state] : status.adapters)
                Log::Info(
                    "Adapter: " + adapter +
                    (state.state == admob::AdapterState::NotReady ? " not ready." : " is initialized."));
        }));
    // Without a stored age no ids are chosen and no ad is requested here; SetConfiguration then
    // has to be called once the age is known.
    if (Prefs::HasKey(Age::AgeKey)) SetConfiguration();
}

void AdsManager::SetConfiguration() {
    // A missing key reads as 0, which falls in the lower group for any childAge of 0 or more.
    int storedAge = Prefs::GetInt(Age::AgeKey, 0);
    // Strictly greater: with the default childAge of 13, a stored 13 takes the "18 Below" ids and
    // 14 takes the "18 Plus" ids.
    bool older = storedAge > childAge;
    admobBannarUnitId = older ? bannarId18Plus : bannarId18Below;
    admobInterstitialadUnitId = older ? interstatialId18Plus : interstatialId18Below;
    admobRewardedAdUnitId = older ? rewardedId18Plus : rewardedId18Below;
    rewardedInterstitialAdUnitId = older ? rewardedInterstatialId18Plus : rewardedInterstatialId18Below;
    appOpemUnitId = older ? appopenAdId18Plus : appopenAdId18Below;
    // Comes last because the loads read the ids just set. Calling SetConfiguration again restarts
    // the formats that InatalizeAds loads: their held ads are destroyed and requested anew.
    InatalizeAds();
}

// The consent flags are set before the first request, so each of these loads goes out after them.
// The rewarded interstitial is not part of this start and needs its own
// AdmobLoadRewardedInterstitialAd call.
void AdsManager::InatalizeAds() {
    InitalizeMediationConsent();
    LoadAppOpenAd();
    AdmobCreateBannerView();
    AdmobLoadInterstitialAd();
    AdmobLoadRewardedAd();
}

void AdsManager::InitalizeMediationConsent() {
    admob::MediationPartner::SetConsent("gdpr.consent", true);
    admob::MediationPartner::SetConsent("privacy.consent", true);
}

// ---------------------------------------------------------------- banner

void AdsManager::AdmobCreateBannerView() {
    Log::Info("Creating banner view");
    // On a restart the old view goes first, so two banners never stand at the bottom together.
    if (admobBannarView) AdmobBannarDestroyAd();
    admobBannarView = std::make_unique<admob::BannerView>(admobBannarUnitId, admob::AdSize::Banner(),
                                                          admob::AdPosition::Bottom);
    // The view must be set before this call: AdmobBannarLoadAd creates a view when there is none,
    // so the other order would recurse without end.
    AdmobBannarLoadAd();
}

void AdsManager::AdmobBannarLoadAd() {
    if (!admobBannarView) AdmobCreateBannerView();
    AdRequest request;
    admobBannarView->LoadAd(request);
}

// Tells only that a banner view exists, not that an ad has loaded into it: it is true from
// creation until AdmobBannarDestroyAd.
bool AdsManager::IsAdmobBannarAvailable() const {
    return admobBannarView != nullptr;
}

// Does nothing without a view, so repeated calls are harmless. The view's Destroy runs before the
// pointer is dropped, and IsAdmobBannarAvailable is false afterwards.
void AdsManager::AdmobBannarDestroyAd() {
    if (!admobBannarView) return;
    Log::Info("Destroying banner view.");
    admobBannarView->Destroy();
    admobBannarView.reset();
}

// ---------------------------------------------------------------- the load cycle

template <class Ad>
void AdsManager::LoadFullScreen(std::shared_ptr<Ad> AdsManager::*held, const std::string& adUnitId,
                                const FormatTexts& texts, const AdRequest& request,
                                void (AdsManager::*attach)(const std::shared_ptr<Ad>&)) {
    // The old ad is given up before the request, so the format has nothing to show until the
    // answer arrives. Late events of the old ad no longer match the slot and fail the Holds test.
    if (this->*held) {
        (this->*held)->Destroy();
        (this->*held).reset();
    }
    if (texts.loadStart) Log::Info(texts.loadStart);
    // The callback captures member pointers and a copy of the texts, not the ad or the component;
    // OnFrameThread hands it a live component when it runs.
    Ad::Load(adUnitId, request,
             OnFrameThread<std::shared_ptr<Ad>, std::optional<LoadAdError>>(
                 [held, texts, attach](AdsManager& self, std::shared_ptr<Ad> ad,
                                       std::optional<LoadAdError> error) {
                     // An answer with neither ad nor error counts as a failure too, logged without
                     // a detail. The slot stays as it is and no retry is started, so the next
                     // attempt needs another load call.
                     if (error || !ad) {
                         Log::Error(std::string(texts.loadFailed) + (error ? error->ToString() : ""));
                         return;
                     }
                     Log::Info(std::string(texts.loaded) + ad->GetResponseInfo().ToString());
                     // Two loads in flight (a restart): the later answer replaces the earlier ad.
                     if (self.*held && self.*held != ad) (self.*held)->Destroy();
                     // The slot is filled before the handlers are attached, so an event of this ad
                     // finds it already held.
                     self.*held = ad;
                     (self.*attach)(ad);
                     // The app open ad is the one format shown as soon as it loads. It comes after
                     // attach, so that the handlers are in place for the events of that show.
                     if constexpr (std::is_same_v<Ad, admob::AppOpenAd>) self.ShowAppOpenAd();
                 }));
}

// ---------------------------------------------------------------- interstitial

void AdsManager::AdmobLoadInterstitialAd() {
    // There is no start text for this format, so LoadFullScreen logs nothing until the answer
    // arrives.
    static const FormatTexts texts{nullptr, "interstitial ad failed to load an ad with error : ",
                                   "Interstitial ad loaded with response : "};
    LoadFullScreen(&AdsManager::_interstitialAd, admobInterstitialadUnitId, texts, AdRequest{},
                   &AdsManager::AdmobInterstitialRegisterEventHandlers);
}

bool AdsManager::AdmobIsInterstitialAvailble() const {
    // A held ad is not enough: CanShowAd has the last word on whether it can still be shown.
    return _interstitialAd && _interstitialAd->CanShowAd();
}

void AdsManager::AdmobShowInterstitialAd(std::function<void()> onClosed) {
    // Asked once, so the logged answer and the branch taken cannot differ.
    bool available = AdmobIsInterstitialAvailble();
    Log::Info("show admob " + TrueFalse(available));
    if (available) {
        Log::Info("Showing interstitial ad.");
        // Stored before Show, so that the closed or failed event finds it however soon it comes.
        _onInterstitialClosed = std::move(onClosed);
        _interstitialAd->Show();
    } else {
        // With no ad to wait for, the caller goes on at once, before this method returns. Callers
        // must therefore accept onClosed running inside their own call as well as later.
        if (onClosed) onClosed();
        Log::Error("Interstitial ad is not ready yet.");
    }
}

void AdsManager::AdmobInterstitialRegisterEventHandlers(
    const std::shared_ptr<admob::InterstitialAd>& interstitialAd) {
    // The handlers are stored in the ad itself, so they keep a weak reference; a shared one would
    // form a cycle and the ad would never be freed.
    std::weak_ptr<admob::InterstitialAd> ad = interstitialAd;
    interstitialAd->OnAdPaid =
        OnFrameThread<AdValue>([](AdsManager&, AdValue v) { Log::Info(Paid("Interstitial ad", v)); });
    interstitialAd->OnAdImpressionRecorded =
        OnFrameThread<>([](AdsManager&) { Log::Info("Interstitial ad recorded an impression."); });
    interstitialAd->OnAdClicked =
        OnFrameThread<>([](AdsManager&) { Log::Info("Interstitial ad was clicked."); });
    interstitialAd->OnAdFullScreenContentOpened =
        OnFrameThread<>([](AdsManager&) { Log::Info("Interstitial ad full screen content opened."); });
    interstitialAd->OnAdFullScreenContentClosed = OnFrameThread<>([ad](AdsManager& self) {
        Log::Info("Interstitial ad full screen content closed.");
        if (!Holds(self._interstitialAd, ad)) return;  // a repeated or late event of an ad let go
        // The member is emptied before the call, so the continuation runs once, and one that
        // starts another show can store a new callback without having it wiped afterwards.
        auto continuation = std::exchange(self._onInterstitialClosed, nullptr);
        if (continuation) continuation();
        // Loading also empties the slot, so a second closed event for this ad fails the Holds test
        // above.
        self.AdmobLoadInterstitialAd();
    });
    interstitialAd->OnAdFullScreenContentFailed =
        OnFrameThread<AdError>([ad](AdsManager& self, AdError error) {
            Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
            if (!Holds(self._interstitialAd, ad)) return;
            // The caller's flow (Retry, Next) goes on rather than waiting for a close that will never come.
            auto continuation = std::exchange(self._onInterstitialClosed, nullptr);
            if (continuation) continuation();
            // The ad that failed is not tried again: the load destroys it and asks for a new one.
            self.AdmobLoadInterstitialAd();
        });
}

// ---------------------------------------------------------------- rewarded

void AdsManager::AdmobLoadRewardedAd() {
    static const FormatTexts texts{
        "Loading the rewarded ad.",
        "Rewarded ad failed to load an ad with error : ", "Rewarded ad loaded with response : "};
    LoadFullScreen(&AdsManager::_rewardedAd, admobRewardedAdUnitId, texts, AdRequest{},
                   &AdsManager::AdmobRewardedRegisterEventHandlers);
}

bool AdsManager::AdmobIsRewardedVideoAvailble() const {
    // False while a load is on its way, since LoadFullScreen clears the slot first.
    return _rewardedAd && _rewardedAd->CanShowAd();
}

void AdsManager::AdmobShowRewardedAd(std::function<void()> onClosed, std::function<void()> onFailedToOpen) {
    if (AdmobIsRewardedVideoAvailble()) {
        // Both callbacks are kept until the ad ends. Closing runs the first and drops the second;
        // failing to open does the reverse.
        _onRewardedClosed = std::move(onClosed);
        _onRewardedFailedToOpen = std::move(onFailedToOpen);
        // The SDK's reward event is only logged; the caller's flow hangs on the closed event
        // instead.
        _rewardedAd->Show(
            OnFrameThread<Reward>([](AdsManager&, Reward r) { Log::Info(Rewarded("Rewarded ad", r)); }));
    } else if (onClosed) {
        onClosed();
    }
}

void AdsManager::AdmobRewardedRegisterEventHandlers(const std::shared_ptr<admob::RewardedAd>& rewardedAd) {
    // Weak for the same reason as in the interstitial handlers: the ad owns these callbacks.
    std::weak_ptr<admob::RewardedAd> ad = rewardedAd;
    rewardedAd->OnAdPaid =
        OnFrameThread<AdValue>([](AdsManager&, AdValue v) { Log::Info(Paid("Rewarded ad", v)); });
    rewardedAd->OnAdImpressionRecorded =
        OnFrameThread<>([](AdsManager&) { Log::Info("Rewarded ad recorded an impression."); });
    rewardedAd->OnAdClicked = OnFrameThread<>([](AdsManager&) { Log::Info("Rewarded ad was clicked."); });
    rewardedAd->OnAdFullScreenContentOpened =
        OnFrameThread<>([](AdsManager&) { Log::Info("Rewarded ad full screen content opened."); });
    rewardedAd->OnAdFullScreenContentClosed = OnFrameThread<>([ad](AdsManager& self) {
        Log::Info("Rewarded ad full screen content closed.");
        // The event of an ad let go is logged but must not touch the callbacks, which may by now
        // belong to a later show.
        if (!Holds(self._rewardedAd, ad)) return;
        // Runs whether or not the reward callback fired: closing early still leads on.
        auto continuation = std::exchange(self._onRewardedClosed, nullptr);
        // Dropped so that a callback of this show, and whatever it captured, does not linger until
        // the next one.
        self._onRewardedFailedToOpen = nullptr;
        if (continuation) continuation();
        self.AdmobLoadRewardedAd();
    });
    rewardedAd->OnAdFullScreenContentFailed = OnFrameThread<AdError>([ad](AdsManager& self, AdError error) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
        if (!Holds(self._rewardedAd, ad)) return;
        // Nothing was watched: no reward, but the caller hears that no ad could be shown.
        self._onRewardedClosed = nullptr;
        // Taken out of the member first, as in the closed handler, so that it cannot run twice.
        auto failed = std::exchange(self._onRewardedFailedToOpen, nullptr);
        if (failed) failed();
        self.AdmobLoadRewardedAd();
    });
}

// ---------------------------------------------------------------- rewarded interstitial

void AdsManager::AdmobLoadRewardedInterstitialAd() {
    static const FormatTexts texts{"Loading the rewarded interstitial ad.",
                                   "rewarded interstitial ad failed to load an ad with error : ",
                                   "Rewarded interstitial ad loaded with response : "};
    AdRequest request;
    // This is the one format whose request carries a keyword; the others send a default AdRequest.
    request.keywords.insert(kRewardedInterstitialKeyword);
    LoadFullScreen(&AdsManager::_rewardedInterstitialAd, rewardedInterstitialAdUnitId, texts, request,
                   &AdsManager::AdmobRegisterEventHandlers);
}

bool AdsManager::AdmobIsRewardedInterstitiralAvailable() const {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void AdsManager::AdmobShowRewardedInterstitialAd() {
    // Returns without a log line or a callback, so a caller learns nothing of a missing ad unless
    // it asks first.
    if (!AdmobIsRewardedInterstitiralAvailable()) return;
    _rewardedInterstitialAd->Show(OnFrameThread<Reward>(
        [](AdsManager&, Reward r) { Log::Info(Rewarded("Rewarded interstitial ad", r)); }));
}

// Showing this format takes no caller callbacks, so its closed and failed events have nothing to
// resume and only load the next ad.
void AdsManager::AdmobRegisterEventHandlers(
    const std::shared_ptr<admob::RewardedInterstitialAd>& rewardedAd) {
    std::weak_ptr<admob::RewardedInterstitialAd> ad = rewardedAd;
    rewardedAd->OnAdPaid = OnFrameThread<AdValue>(
        [](AdsManager&, AdValue v) { Log::Info(Paid("Rewarded interstitial ad", v)); });
    rewardedAd->OnAdImpressionRecorded =
        OnFrameThread<>([](AdsManager&) { Log::Info("Rewarded interstitial ad recorded an impression."); });
    rewardedAd->OnAdClicked =
        OnFrameThread<>([](AdsManager&) { Log::Info("Rewarded interstitial ad was clicked."); });
    rewardedAd->OnAdFullScreenContentOpened = OnFrameThread<>(
        [](AdsManager&) { Log::Info("Rewarded interstitial ad full screen content opened."); });
    rewardedAd->OnAdFullScreenContentClosed = OnFrameThread<>([ad](AdsManager& self) {
        Log::Info("Rewarded interstitial ad full screen content closed.");
        if (Holds(self._rewardedInterstitialAd, ad)) self.AdmobLoadRewardedInterstitialAd();
    });
    rewardedAd->OnAdFullScreenContentFailed = OnFrameThread<AdError>([ad](AdsManager& self, AdError error) {
        Log::Error("Rewarded interstitial ad failed to open full screen content with error : " +
                   error.ToString());
        // The load destroys the held ad, so a stale event must not get here: it would throw away a
        // fresh ad.
        if (Holds(self._rewardedInterstitialAd, ad)) self.AdmobLoadRewardedInterstitialAd();
    });
}

// ---------------------------------------------------------------- app open

void AdsManager::LoadAppOpenAd() {
    // Calling this also leads to a show, because LoadFullScreen presents an app open ad as soon as
    // it arrives.
    static const FormatTexts texts{
        "Loading the app open ad.",
        "app open ad failed to load an ad with error : ", "App open ad loaded with response : "};
    LoadFullScreen(&AdsManager::appOpenAd, appOpemUnitId, texts, AdRequest{},
                   &AdsManager::RegisterEventHandlers);
}

void AdsManager::ShowAppOpenAd() {
    // Both tests are needed: the slot is empty before the first answer and after a failed load,
    // and a held ad may no longer be showable.
    if (appOpenAd && appOpenAd->CanShowAd()) {
        Log::Info("Showing app open ad.");
        appOpenAd->Show();
    } else {
        Log::Error("App open ad is not ready yet.");
    }
}

// These handlers only log, so they need no reference to the ad and no Holds test. Closing starts
// no reload: the ad stays in its slot until the next LoadAppOpenAd.
void AdsManager::RegisterEventHandlers(const std::shared_ptr<admob::AppOpenAd>& ad) {
    ad->OnAdPaid = OnFrameThread<AdValue>([](AdsManager&, AdValue v) { Log::Info(Paid("App open ad", v)); });
    ad->OnAdImpressionRecorded =
        OnFrameThread<>([](AdsManager&) { Log::Info("App open ad recorded an impression."); });
    ad->OnAdClicked = OnFrameThread<>([](AdsManager&) { Log::Info("App open ad was clicked."); });
    ad->OnAdFullScreenContentOpened =
        OnFrameThread<>([](AdsManager&) { Log::Info("App open ad full screen content opened."); });
    ad->OnAdFullScreenContentClosed =
        OnFrameThread<>([](AdsManager&) { Log::Info("App open ad full screen content closed."); });
    ad->OnAdFullScreenContentFailed = OnFrameThread<AdError>([](AdsManager&, AdError error) {
        Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
    });
}

}  // namespace fl
