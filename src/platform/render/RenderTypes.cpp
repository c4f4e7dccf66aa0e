#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"

namespace fl {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<Camera>("Camera");
}

}  // namespace fl
