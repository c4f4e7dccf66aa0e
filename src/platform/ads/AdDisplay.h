#pragma once
// AdDisplay: what the test networks have on screen, as a model the window draws and tests read. A shown
// full-screen ad is an overlay (the network's name, the format, the masked ad-unit id and a close control
// that appears after closableAfter seconds); overlays stack, the newest on top. Banners sit at the bottom or
// top of the screen while their view exists and is loaded. Headless, a viewer closes each overlay after its
// network's autoCloseAfter; on a desktop the window calls CloseTop when the close control is clicked.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fl {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Mrec };
const char* AdFormatName(AdFormat format);

enum class ScreenEdge { Bottom, Top };

struct AdOverlay {
    uint64_t id = 0;
    std::string network;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit;  // masked (Secrets.h)
    float closableAfter = 0.0f;
    float rewardAfter = 0.0f;     // rewarded formats: seconds to watch for the reward; <= 0: no reward
    float autoCloseAfter = 0.0f;  // <= 0: stays until CloseTop
    float shownFor = 0.0f;        // seconds on screen
    bool closable() const { return shownFor + 1e-6f >= closableAfter; }
};

struct AdBanner {
    uint64_t id = 0;
    std::string network;
    AdFormat format = AdFormat::Banner;  // Banner or Mrec
    std::string adUnit;                  // masked
    ScreenEdge edge = ScreenEdge::Bottom;
    int width = 320, height = 50;  // density-independent pixels
    bool loaded = false;           // drawn only once loaded
    bool visible = true;
};

class AdDisplay {
  public:
    // The network's side of an overlay: told when it closes (with how long it was on screen) or is clicked.
    struct OverlayHooks {
        std::function<void(float shownFor)> onClosed;
        std::function<void()> onClicked;
    };

    uint64_t ShowOverlay(AdOverlay overlay, OverlayHooks hooks);
    const std::vector<AdOverlay>& overlays() const { return overlays_; }
    const AdOverlay* top() const { return overlays_.empty() ? nullptr : &overlays_.back(); }
    bool IsShowing(uint64_t id) const;
    // The close control of the top overlay; refused (false) before it is closable or with nothing shown.
    bool CloseTop();
    // A click on the top overlay's ad.
    bool ClickTop();

    uint64_t AddBanner(AdBanner banner);
    AdBanner* FindBanner(uint64_t id);
    void RemoveBanner(uint64_t id);
    const std::vector<AdBanner>& banners() const { return banners_; }
    // Banners loaded and visible, as the player sees them.
    std::vector<AdBanner> visibleBanners() const;

    // Moves time on for the overlays; the headless viewer closes those whose time has come.
    void Advance(float seconds);

  private:
    void Close(size_t index);

    uint64_t nextId_ = 1;
    std::vector<AdOverlay> overlays_;
    std::vector<OverlayHooks> hooks_;
    std::vector<AdBanner> banners_;
};

}  // namespace fl
