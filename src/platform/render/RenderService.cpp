#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace fl {

int CountDrawCalls(const RenderFrame& f) {
    auto n = [](size_t s) { return static_cast<int>(s); };
    return n(f.shadowCasters.size()) + n(f.opaque.size()) + n(f.background.size()) + n(f.transparent.size()) +
           (f.blobs.empty() ? 0 : 1) + (f.backgroundBlobs.empty() ? 0 : 1) + (f.effects.empty() ? 0 : 1) +
           (f.onTopEffects.empty() ? 0 : 1) + n(f.uiBatches.size());
}

RenderService::RenderService(Engine& engine, std::unique_ptr<RenderBackend> backend, RenderSettings settings)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()),
      fonts_(std::move(settings.fonts)),
      sprites_(std::move(settings.spriteFolder)),
      builder_(fonts_, sprites_) {}

void RenderService::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
    drawn_.Forget();
}

void RenderService::SetSkippingUnchanged(bool on) {
    skipUnchanged_ = on;
    drawn_.Forget();
}

void RenderService::OnRender() {
    drewLast_ = false;
    if (!drawing_) return;
    auto start = std::chrono::steady_clock::now();
    frame_.quality = quality();
    builder_.Build(engine_, frame_);
    if (timeBuild_)
        frame_.stats.passes.build =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool forced = std::exchange(redraw_, false);
    if (skipUnchanged_ && !drawn_.Take(frame_) && !forced) {
        frame_.stats.drawCalls = lastDrawCalls_;  // what the picture on screen took
        return;
    }
    backend_->Draw(frame_);
    lastDrawCalls_ = frame_.stats.drawCalls;
    drewLast_ = true;
    ++framesDrawn_;
}

void RenderService::OnSceneLoaded(Scene&) {
    auto_.SceneLoaded();
    PrefillGlyphs();
}

void RenderService::PrefillGlyphs() {
    std::vector<PlacedGlyph> scratch;
    for (Label* label : engine_.FindObjectsOfType<Label>(true)) {
        Canvas* canvas = FindRootCanvas(label->transform());
        if (!canvas) continue;
        int pixelSize = std::max(1, static_cast<int>(std::lround(label->fontSize() * canvas->scaleFactor())));
        TextLayout layout = label->Layout(fonts_);
        for (const TextLine& line : layout.lines)
            for (const PlacedRun& run : line.runs) {
                scratch.clear();
                fonts_.Glyphs(run.text, label->fontSize(), run.bold, pixelSize, run.position, scratch);
            }
    }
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
