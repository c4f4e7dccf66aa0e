#pragma once
// Light: the scene's sun, a directional light shining along its transform's forward axis, with the ambient
// light that fills the shadows. The renderer uses the first live light.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Light : public Component {
  public:
    static void Describe(TypeBuilder<Light>& t);

    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 0.85f;
    glm::vec4 ambientColor{0.42f, 0.44f, 0.5f, 1.0f};
    bool shadows = true;
    float shadowStrength = 0.55f;  // 0: no darkening, 1: only ambient light in the shadow

    // The first live light of the current engine, or nullptr.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace fl
