/*
 * Owns the clock, the display and the queue that the two test networks work with, and moves them
 * on once per OnInput. Scene unloads raise a counter, which the wrappers made by BindToScene
 * compare with the value they captured.
 */
#include "platform/ads/AdsService.h"

#include <utility>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/core/Log.h"

namespace fl {

AdsService::AdsService()
    : queue_(std::make_shared<MainThreadQueue>()),
      admob_(std::make_shared<admob::TestNetwork>(scheduler_, display_)),
      appodeal_(std::make_shared<appodeal::TestNetwork>(scheduler_, display_)),
      frameThread_(std::this_thread::get_id()) {}

AdsService::~AdsService() = default;

AdsService& AdsService::Of(Engine& engine) {
    if (AdsService* s = engine.GetService<AdsService>()) return *s;
    return engine.AddService<AdsService>();
}

// An empty continuation gives an empty function, so a caller can still test the result.
std::function<void()> AdsService::BindToScene(std::function<void()> continuation, std::string what) {
    if (!continuation) return {};
    // The service outlives every component but not the engine: the wrapper looks it up again when it runs.
    return [continuation = std::move(continuation), what = std::move(what), bound = sceneGeneration_] {
        if (!Engine::HasCurrent()) return;
        AdsService* self = Engine::Current().GetService<AdsService>();
        if (!self || self->sceneGeneration_ != bound) {
            Log::Warning(what +
                         ": the scene that asked for the ad was unloaded before it ended; its "
                         "continuation is dropped.");
            return;
        }
        continuation();
    };
}

void AdsService::OnInput() {
    float dt = Engine::Current().time().unscaledDeltaTime;
    // Work that an overlay's close schedules during display_.Advance waits for the next frame,
    // because the scheduler has already had its turn.
    scheduler_.Advance(dt);
    display_.Advance(dt);
    queue_->Drain();
}

void AdsService::OnSceneUnloading(Scene&) {
    ++sceneGeneration_;
}

}  // namespace fl
