/*
 * Enters the rendering components in the type registry, each under a fixed name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace fl {

void RegisterRenderTypes(TypeRegistry& registry) {
    // Scene data finds a component by this string, so changing one breaks data that uses it.
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<Light>("Light");
    registry.Register<ParticleEmitter>("ParticleEmitter");
}

}  // namespace fl
