/*
 * Swaps a renderer between a shared material and its own clone.
 */
#include "platform/render/Renderer.h"

namespace fl {

void Renderer::SetSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    // The next material() call clones again, from the new material.
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

}  // namespace fl
