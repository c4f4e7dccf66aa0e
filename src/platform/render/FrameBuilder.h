#pragma once
// FrameBuilder: turns the live scene into a RenderFrame on the CPU.
//
//  - Meshes outside the camera's view are culled (their world bounding box against the frustum planes).
//  - Opaque meshes (render queue below 3000) are sorted by queue, material and mesh, and each run of one
//    material and one mesh becomes one instanced batch, so many pieces of a few kinds cost a few draws.
//    Opaque meshes that neither cast nor receive shadows are the background, batched apart (RenderFrame.h).
//  - Transparent meshes are sorted by queue, then back to front by distance from the camera; neighbours that
//    share material and mesh still merge.
//  - Shadow casters are every visible-or-not caster, batched like opaque meshes, and the light's shadow box
//    is fitted around them.
//  - Lines become camera-facing ribbons and particles camera-facing quads.
//  - Then the UI (UiBuilder.h), and over it what the ad networks show (AdOverlayBuilder.h).
#include <memory>

#include "platform/render/RenderFrame.h"

namespace fl {

class Engine;
class FontCache;
class SpriteCache;
class UiBuilder;
class AdOverlayBuilder;

class FrameBuilder {
  public:
    FrameBuilder(FontCache& fonts, SpriteCache& sprites);
    ~FrameBuilder();

    void Build(Engine& engine, RenderFrame& frame);

  private:
    std::unique_ptr<UiBuilder> ui_;
    std::unique_ptr<AdOverlayBuilder> ads_;
};

// The scene part alone (no UI), for tests.
void BuildScene(Engine& engine, RenderFrame& frame);

}  // namespace fl
