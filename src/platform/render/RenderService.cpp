#include "platform/render/RenderService.h"

namespace fl {

int CountDrawCalls(const RenderFrame& f) {
    auto n = [](size_t s) { return static_cast<int>(s); };
    return n(f.shadowCasters.size()) + n(f.opaque.size()) + n(f.transparent.size()) +
           (f.effects.empty() ? 0 : 1) + n(f.uiBatches.size());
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
    builder_.Build(engine_, frame_);
    backend_->Draw(frame_);
}

}  // namespace fl
