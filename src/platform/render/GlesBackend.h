#pragma once
// The OpenGL ES 3.0 back end. Make it while the window's GL context is current; it draws into the default
// framebuffer. No GL header leaks from here.
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace fl {

struct GlesSettings {
    int shadowMapSize = 2048;
};

// nullptr, with the reason in `error`, when the context lacks what the renderer needs (shaders that do not
// compile, no depth textures).
std::unique_ptr<RenderBackend> MakeGlesBackend(const GlesSettings& settings, std::string* error);

}  // namespace fl
