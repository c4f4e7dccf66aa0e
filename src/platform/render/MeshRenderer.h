#pragma once
// MeshRenderer: draws a shared mesh, named in data ("sphere", a mesh registered by game code, or one the data
// composes: MeshDefinition.h), with its material.
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/MeshDefinition.h"
#include "platform/render/Renderer.h"

namespace fl {

class MeshRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    bool castShadows = true;
    // Off: shadows never darken it (far scenery); with castShadows off too it is background, which the Low
    // tier keeps in a cached picture while the camera rests.
    bool receiveShadows = true;

    const std::string& meshName() const { return meshName_.name; }
    // The mesh to draw; nullptr when the name is unknown (reported once, when it is first looked up).
    const MeshPtr& mesh();
    void SetMesh(std::string name);
    void SetMesh(MeshPtr mesh);

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

  private:
    MeshName meshName_;
    MeshPtr mesh_;
    std::string resolvedName_;  // the name mesh_ was looked up for
    bool resolved_ = false;
};

}  // namespace fl
