#pragma once
#include "platform/core/TypeRegistry.h"

namespace fl {

// Registers the rendering components (cameras, renderers, lights, particles) for scene data.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace fl
