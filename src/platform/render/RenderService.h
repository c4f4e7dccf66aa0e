#pragma once
// RenderService: the frame's rendering step. On each OnRender it builds the frame from the live scene and
// hands it to its back end (GLES 3 in the window, the null one elsewhere), at the quality tier chosen
// (RenderQuality.h): a fixed one, or Auto, which the window feeds with the time of each drawn frame.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/AutoQuality.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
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
    void OnSceneLoaded(Scene&) override;

    const RenderFrame& lastFrame() const { return frame_; }
    Engine& engine() const { return engine_; }
    RenderBackend& backend() { return *backend_; }
    // Replaces the back end (nullptr: the null one); the window drops its GL back end this way while the
    // context still exists.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    FontCache& fonts() { return fonts_; }
    // Off: frames are neither built nor drawn (a runner running frames ahead of the display).
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    // On: a frame that would draw the same picture as the last one drawn is built but not drawn (the
    // window then keeps that picture on screen instead of swapping). Off (the default): every frame drawn.
    void SetSkippingUnchanged(bool on);
    // The next frame built is drawn whatever it holds (the window's picture was lost, or is read back).
    void RedrawNext() { redraw_ = true; }
    // The back end is prepared before the next frame is drawn, as after a scene load (a back end made
    // again in the middle of a scene).
    void PrepareNext() { prepare_ = true; }
    // Whether the last OnRender drew (false when skipped as unchanged or while not drawing), and how many
    // frames the back end has drawn in all.
    bool drewLastFrame() const { return drewLast_; }
    int64_t framesDrawn() const { return framesDrawn_; }
    // Time the frame's building into RenderStats::passes (the back end times its own passes).
    void SetTimingBuild(bool on) { timeBuild_ = on; }
    // Keep where each label was drawn in lastFrame (RenderFrame::drawnLabels) from the next frame built.
    void SetRecordingLabels(bool on) { frame_.recordLabels = on; }

    // The tier to draw at. Auto keeps what it has picked so far in this run and measures again from the
    // next frame. While the run's choice is fixed (FixQualityChoice) this changes nothing.
    void SetQualityChoice(QualityChoice choice);
    // The choice for the rest of the run, whatever SetQualityChoice is told later (--quality).
    void FixQualityChoice(QualityChoice choice);
    QualityChoice qualityChoice() const { return choice_; }
    // While the choice is Auto: Low from the next frame for the rest of the run, logged with `why` (the
    // page found a software renderer, or its first frames far too slow). A stored or fixed tier wins.
    void StepAutoDown(const std::string& why);
    RenderQuality quality() const;
    // The window showed the last drawn frame: its whole time and its swap's (into lastFrame's stats), for
    // Auto.
    void FrameShown(double frameMs, double swapMs);

  private:
    // Rasterises the glyphs of every label of the loaded scenes, shown or not, at the size their canvas
    // draws them: the text of a panel that opens in play is in the atlas before the first frame.
    void PrefillGlyphs();
    // The meshes the loaded scenes and the templates name, and the tiers this run may still draw at (the
    // one it draws at last): what the back end prepares before a scene's first frame.
    std::vector<const Mesh*> SceneMeshes(std::vector<MeshPtr>& holding) const;
    std::vector<RenderQuality> TiersToPrepare() const;

    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    FontCache fonts_;
    SpriteCache sprites_;
    FrameBuilder builder_;
    RenderFrame frame_;
    bool drawing_ = true;
    bool skipUnchanged_ = false;
    bool redraw_ = false;
    bool prepare_ = false;  // a scene was loaded, or a tier chosen, since the last frame built
    bool drewLast_ = false;
    int64_t framesDrawn_ = 0;
    int lastDrawCalls_ = 0;
    FrameSignature drawn_;  // of the last frame drawn, while skipping
    bool timeBuild_ = false;
    QualityChoice choice_ = QualityChoice::Auto;
    bool choiceFixed_ = false;
    AutoQuality auto_;
};

}  // namespace fl
