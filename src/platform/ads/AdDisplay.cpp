/*
 * Models the ads on screen as a stack of full-screen overlays and a list of banners. An overlay's
 * hooks sit at the same index of a parallel vector, so the two vectors are pushed to and erased
 * from together. CloseTop and Advance both end in Close, which tells the overlay's hook how long
 * it was up. Overlays and banners draw their ids from one counter that starts at 1, which leaves 0
 * free to mean none.
 */
#include "platform/ads/AdDisplay.h"

#include <algorithm>
#include <utility>

namespace fl {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial";
        case AdFormat::AppOpen:
            return "App open";
        case AdFormat::Mrec:
            return "MREC";
    }
    return "Ad";
}

uint64_t AdDisplay::ShowOverlay(AdOverlay overlay, OverlayHooks hooks) {
    overlay.id = nextId_++;
    overlay.shownFor = 0.0f;
    overlays_.push_back(std::move(overlay));
    hooks_.push_back(std::move(hooks));
    return overlays_.back().id;
}

bool AdDisplay::IsShowing(uint64_t id) const {
    return std::any_of(overlays_.begin(), overlays_.end(), [id](const AdOverlay& o) { return o.id == id; });
}

bool AdDisplay::CloseTop() {
    if (overlays_.empty() || !overlays_.back().closable()) return false;
    Close(overlays_.size() - 1);
    return true;
}

bool AdDisplay::ClickTop() {
    if (overlays_.empty()) return false;
    // Copied: the hook may show or close overlays.
    auto onClicked = hooks_.back().onClicked;
    if (onClicked) onClicked();
    return true;
}

// Both entries are erased before onClosed runs, so a hook that shows another overlay or asks
// IsShowing finds this one already gone. The caller must pass an index in range.
void AdDisplay::Close(size_t index) {
    float shownFor = overlays_[index].shownFor;
    OverlayHooks hooks = std::move(hooks_[index]);
    overlays_.erase(overlays_.begin() + static_cast<std::ptrdiff_t>(index));
    hooks_.erase(hooks_.begin() + static_cast<std::ptrdiff_t>(index));
    if (hooks.onClosed) hooks.onClosed(shownFor);
}

uint64_t AdDisplay::AddBanner(AdBanner banner) {
    banner.id = nextId_++;
    banners_.push_back(std::move(banner));
    return banners_.back().id;
}

// The pointer leads into banners_, so it holds only until a banner is added or removed.
AdBanner* AdDisplay::FindBanner(uint64_t id) {
    for (AdBanner& b : banners_)
        if (b.id == id) return &b;
    return nullptr;
}

void AdDisplay::RemoveBanner(uint64_t id) {
    std::erase_if(banners_, [id](const AdBanner& b) { return b.id == id; });
}

std::vector<AdBanner> AdDisplay::visibleBanners() const {
    std::vector<AdBanner> out;
    for (const AdBanner& b : banners_)
        if (b.loaded && b.visible) out.push_back(b);
    return out;
}

void AdDisplay::Advance(float seconds) {
    for (AdOverlay& o : overlays_)
        o.shownFor += seconds;
    // The viewer closes the top overlay first, one a frame, as a person would.
    if (overlays_.empty()) return;
    const AdOverlay& o = overlays_.back();
    // With closableAfter 3 and autoCloseAfter 6 the overlay goes at 6 seconds; with closableAfter
    // 8 it would stay until 8.
    if (o.autoCloseAfter > 0.0f && o.closable() && o.shownFor + 1e-6f >= o.autoCloseAfter)
        Close(overlays_.size() - 1);
}

}  // namespace fl
