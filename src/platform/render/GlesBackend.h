#pragma once
// The OpenGL ES 3.0 back end. Make it while the window's GL context is current; it draws into the default
// framebuffer. No GL header leaks from here.
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace fl {

struct GlesSettings {
    int shadowMapSize = 2048;
    // Samples per pixel of the picture (smooth edges); 0 or 1: none. The picture is drawn into a multisampled
    // target of the renderer's own and resolved into the window's plain framebuffer at the end of the frame:
    // a software GL makes a multisampled window slowly (Mesa's llvmpipe takes about 150 ms more to start),
    // an offscreen target costs it little, and with a GPU either is free.
    int samples = 4;
    // The Low tier (RenderQuality.h) draws straight into the window, without a shadow map.
    // Each pass ends with glFinish and is timed into RenderStats::passes (--pass-times).
    bool timePasses = false;
    // Low copies its cached background into each frame with a blit of colour and depth, or, where the driver
    // refuses that (WebGL 2 blits depth only between equal formats), draws it in from the cached textures.
    // On: always drawn, so that tests can compare the two copies on a driver that blits.
    bool drawBackgroundCopy = false;
};

// nullptr, with the reason in `error`, when the context lacks what the renderer needs (shaders that do not
// compile, no depth textures).
std::unique_ptr<RenderBackend> MakeGlesBackend(const GlesSettings& settings, std::string* error);

// The current context's renderer, as the driver names it (GL_RENDERER).
std::string GlRendererName();

}  // namespace fl
