#pragma once
// MeshRenderer: draws a shared mesh, named in data ("sphere", or a mesh registered by game code), with its
// material.
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace fl {

class MeshRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    bool castShadows = true;

    const std::string& meshName() const { return meshName_; }
    // The mesh to draw; nullptr when the name is unknown (reported once, when it is first looked up).
    const MeshPtr& mesh();
    void SetMesh(std::string name);
    void SetMesh(MeshPtr mesh);

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

  private:
    std::string meshName_;
    MeshPtr mesh_;
    std::string resolvedName_;  // the name mesh_ was looked up for
    bool resolved_ = false;
};

}  // namespace fl
