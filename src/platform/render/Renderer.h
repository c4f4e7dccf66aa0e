#pragma once
// Renderer: the base of everything drawn in the 3D scene (meshes, lines). Switching it off (SetEnabled)
// hides it. Its material is shared until code asks for material(), which gives the renderer a private copy on
// the first call, so changing it (a fade, a render queue) touches no other renderer.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace fl {

class Renderer : public Component {
  public:
    const MaterialPtr& sharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr m);
    // This renderer's own material, copied from the shared one on first use (a default one when none).
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

  protected:
    template <class T>
    static void DescribeRenderer(TypeBuilder<T>& t) {
        t.Field("material", static_cast<MaterialPtr T::*>(&Renderer::material_));
    }

  private:
    MaterialPtr material_;
    bool ownsMaterial_ = false;
};

}  // namespace fl
