#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace fl {

int CountDrawCalls(const RenderFrame& f) {
    auto n = [](size_t s) { return static_cast<int>(s); };
    return n(f.shadowCasters.size()) + n(f.opaque.size()) + n(f.background.size()) + n(f.resting.size()) +
           n(f.transparent.size()) + (f.blobs.empty() ? 0 : 1) + (f.backgroundBlobs.empty() ? 0 : 1) +
           (f.effects.empty() ? 0 : 1) + (f.onTopEffects.empty() ? 0 : 1) + n(f.uiBatches.size());
}

// Members are initialised in the order the class declares them, so fonts_ and sprites_ must stay
// declared before builder_, which is given both.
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
    if (std::exchange(prepare_, false)) {
        std::vector<MeshPtr> holding;
        backend_->Prepare(frame_, SceneMeshes(holding), TiersToPrepare());
        forced = true;  // the picture the back end left is not this frame's
    }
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
    prepare_ = true;
}

std::vector<const Mesh*> RenderService::SceneMeshes(std::vector<MeshPtr>& holding) const {
    std::vector<MeshRenderer*> renderers = engine_.FindObjectsOfType<MeshRenderer>(true);
    engine_.templateScene().CollectObjectsOfType(renderers, true);
    std::vector<const Mesh*> meshes;
    for (MeshRenderer* r : renderers) {
        // By name, leaving the renderer's own lookup (and its report of an unknown name) to its first draw.
        MeshPtr mesh = r->meshName().empty() ? nullptr : FindMesh(r->meshName());
        if (!mesh || std::find(meshes.begin(), meshes.end(), mesh.get()) != meshes.end()) continue;
        meshes.push_back(mesh.get());
        holding.push_back(std::move(mesh));
    }
    return meshes;
}

std::vector<RenderQuality> RenderService::TiersToPrepare() const {
    // Auto never steps up, so only a run at Auto's High may yet draw at Low.
    if (choice_ == QualityChoice::Auto && auto_.quality() == RenderQuality::High)
        return {RenderQuality::Low, RenderQuality::High};
    return {quality()};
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
    prepare_ = true;  // a tier not drawn before
    Log::Info(std::string("Renderer: quality ") + QualityChoiceName(choice));
}

void RenderService::FixQualityChoice(QualityChoice choice) {
    // Compared before choice_ is overwritten, or a change would go unnoticed.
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
    // The times above are stored for every tier, but AddFrame runs only under Auto.
    if (choice_ != QualityChoice::Auto || !auto_.AddFrame(frameMs)) return;
    char median[32];
    std::snprintf(median, sizeof median, "%.1f", auto_.lastMedianMs());
    Log::Info(std::string("Renderer: frames took a median ") + median + " ms; drawing at " +
              QualityName(auto_.quality()) + " quality for the rest of the run");
}

}  // namespace fl
