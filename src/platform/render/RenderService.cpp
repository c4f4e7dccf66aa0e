#include "platform/render/RenderService.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Log.h"

namespace fl {

int CountDrawCalls(const RenderFrame& f) {
    auto n = [](size_t s) { return static_cast<int>(s); };
    return n(f.shadowCasters.size()) + n(f.opaque.size()) + n(f.background.size()) + n(f.transparent.size()) +
           (f.blobs.empty() ? 0 : 1) + (f.backgroundBlobs.empty() ? 0 : 1) + (f.effects.empty() ? 0 : 1) +
           n(f.uiBatches.size());
}

RenderService::RenderService(Engine& engine, std::unique_ptr<RenderBackend> backend, RenderSettings settings)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()),
      fonts_(std::move(settings.fonts)),
      sprites_(std::move(settings.spriteFolder)),
      builder_(fonts_, sprites_) {}

void RenderService::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderService::OnRender() {
    if (!drawing_) return;
    auto start = std::chrono::steady_clock::now();
    frame_.quality = quality();
    builder_.Build(engine_, frame_);
    if (timeBuild_)
        frame_.stats.passes.build =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    backend_->Draw(frame_);
}

void RenderService::OnSceneLoaded(Scene&) {
    auto_.SceneLoaded();
}

void RenderService::SetQualityChoice(QualityChoice choice) {
    if (choiceFixed_ || choice == choice_) return;
    choice_ = choice;
    auto_.SceneLoaded();
    Log::Info(std::string("Renderer: quality ") + QualityChoiceName(choice));
}

void RenderService::FixQualityChoice(QualityChoice choice) {
    if (choice != choice_) auto_.SceneLoaded();
    choice_ = choice;
    choiceFixed_ = true;
    Log::Info(std::string("Renderer: quality ") + QualityChoiceName(choice) + " for this run");
}

void RenderService::StepAutoDown(const std::string& why) {
    if (choice_ != QualityChoice::Auto || !auto_.StepDown()) return;
    Log::Info("Renderer: " + why + "; drawing at Low quality for the rest of the run");
}

RenderQuality RenderService::quality() const {
    switch (choice_) {
        case QualityChoice::High:
            return RenderQuality::High;
        case QualityChoice::Low:
            return RenderQuality::Low;
        case QualityChoice::Auto:
            break;
    }
    return auto_.quality();
}

void RenderService::FrameShown(double frameMs, double swapMs) {
    frame_.stats.passes.frame = frameMs;
    frame_.stats.passes.swap = swapMs;
    if (choice_ != QualityChoice::Auto || !auto_.AddFrame(frameMs)) return;
    char median[32];
    std::snprintf(median, sizeof median, "%.1f", auto_.lastMedianMs());
    Log::Info(std::string("Renderer: frames took a median ") + median + " ms; drawing at " +
              QualityName(auto_.quality()) + " quality for the rest of the run");
}

}  // namespace fl
