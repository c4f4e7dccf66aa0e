#pragma once
// AdsService: the engine service behind both test ad networks. At the start of every frame (OnInput) it
// moves the networks' clock on by the frame's real time (ads play on while the game is paused), lets the
// headless viewer close overlays, and then drains the main-thread queue, so events the networks raised on a
// worker thread are handled on the frame thread before any component runs.
//
// It also counts scene unloads, so a continuation handed to an ad can tell whether the scene that asked for
// it is still the one running (BindToScene).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ads/AdDisplay.h"
#include "platform/ads/AdScheduler.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Engine.h"

namespace fl {

namespace admob {
class TestNetwork;
}
namespace appodeal {
class TestNetwork;
}

class AdsService : public EngineService {
  public:
    AdsService();
    ~AdsService() override;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    // The engine's service, added on first use so game code never has to.
    static AdsService& Of(Engine& engine);
    static AdsService& Current() { return Of(Engine::Current()); }

    const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }
    AdScheduler& scheduler() { return scheduler_; }
    AdDisplay& display() { return display_; }
    admob::TestNetwork& admob() { return *admob_; }
    appodeal::TestNetwork& appodeal() { return *appodeal_; }

    // The thread the engine runs frames on (the one that created the service).
    std::thread::id frameThread() const { return frameThread_; }
    // How many scenes have been unloaded so far.
    uint64_t sceneGeneration() const { return sceneGeneration_; }

    // Wraps a continuation so that it runs only while the scene that was active when it was bound still is;
    // a later run is dropped with a warning naming `what`. An ad that closes after its scene was replaced
    // then touches nothing that scene owned.
    std::function<void()> BindToScene(std::function<void()> continuation, std::string what);

    void OnInput() override;
    void OnSceneUnloading(Scene& scene) override;

  private:
    std::shared_ptr<MainThreadQueue> queue_;
    AdScheduler scheduler_;
    AdDisplay display_;
    std::shared_ptr<admob::TestNetwork> admob_;
    std::shared_ptr<appodeal::TestNetwork> appodeal_;
    std::thread::id frameThread_;
    uint64_t sceneGeneration_ = 0;
};

}  // namespace fl
