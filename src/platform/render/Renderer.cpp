#include "platform/render/Renderer.h"

#include "platform/render/LiveList.h"

namespace fl {

void Renderer::SetSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

void Renderer::OnEnable() {
    LiveList<Renderer>::Add(this);
}
void Renderer::OnDisable() {
    LiveList<Renderer>::Remove(this);
}
Renderer::~Renderer() {
    LiveList<Renderer>::Remove(this);
}

}  // namespace fl
