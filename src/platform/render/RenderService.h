#pragma once
// RenderService: the frame's rendering step. On each OnRender it builds the frame from the live scene and
// hands it to its back end (GLES 3 in the window, the null one elsewhere).
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteCache.h"

namespace fl {

struct RenderSettings {
    FontSettings fonts;
    std::string spriteFolder;  // where Image sprites are read from (<folder>/<name>.png)
};

class RenderService : public EngineService {
  public:
    RenderService(Engine& engine, std::unique_ptr<RenderBackend> backend, RenderSettings settings = {});

    void OnRender() override;

    const RenderFrame& lastFrame() const { return frame_; }
    RenderBackend& backend() { return *backend_; }
    // Replaces the back end (nullptr: the null one); the window drops its GL back end this way while the
    // context still exists.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    FontCache& fonts() { return fonts_; }
    // Off: frames are neither built nor drawn (a runner running frames ahead of the display).
    void SetDrawing(bool drawing) { drawing_ = drawing; }

  private:
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    FontCache fonts_;
    SpriteCache sprites_;
    FrameBuilder builder_;
    RenderFrame frame_;
    bool drawing_ = true;
};

}  // namespace fl
