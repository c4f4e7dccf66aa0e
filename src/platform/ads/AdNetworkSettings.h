#pragma once
// How a test ad network behaves: its fill, its speed, its faults and the headless viewer. Tests set these to
// make every path happen (no fill, a failed load, an ad that will not open, an event raised twice or late).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads/AdScheduler.h"

namespace fl {

struct AdNetworkSettings {
    float initLatency = 0.1f;          // seconds until the SDK reports it is initialised
    float loadLatency = 0.5f;          // seconds from a load request to its answer
    float fillRate = 1.0f;             // share of loads that bring an ad; the others answer "no fill"
    bool failLoads = false;            // every load answers with a network error
    bool answerEmpty = false;          // every load answers with neither an ad nor an error
    bool failToOpen = false;           // a shown full-screen ad fails to open its content
    bool failToShow = false;           // a loaded ad may not be shown (can-show answers false)
    bool duplicateEvents = false;      // full-screen events (opened, closed, failed...) are raised twice
    float lateEvents = 0.0f;           // full-screen closed and failed events arrive this many seconds late
    float expireAfter = 0.0f;          // a loaded, unshown ad expires after this long; 0: never
    float autoCacheRetryAfter = 5.0f;  // automatic caching tries again this long after a failed load
    RaiseOn eventThread = RaiseOn::WorkerThread;  // where ad events are raised

    // The overlay of a shown full-screen ad.
    float interstitialClosableAfter = 0.0f;  // the close control appears after this long
    float rewardedClosableAfter = 3.0f;
    float rewardAfter = 5.0f;     // a rewarded ad grants its reward once watched this long
    float autoCloseAfter = 6.0f;  // the headless viewer closes the ad after this long; <= 0: only CloseAd
    uint32_t seed = 1;            // for the fill rate
};

// Sets one setting by its member's name ("fillRate", "failToOpen"...) from text, as a script or the command
// line gives it: a number for the numbers, true or false (or 1 and 0) for the switches. Returns "" or what is
// wrong, naming the known settings when the name is not one.
std::string SetAdNetworkSetting(AdNetworkSettings& settings, std::string_view name, std::string_view value);

}  // namespace fl
