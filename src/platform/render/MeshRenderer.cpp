/*
 * Keeps a renderer listed while it is enabled and resolves its mesh name on demand. Setting a name
 * just stores it; the next call to mesh() looks it up and caches the outcome, a failure included.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Log.h"
#include "platform/render/Primitives.h"

namespace fl {

void MeshRenderer::OnEnable() {
    LiveList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    LiveList<MeshRenderer>::Remove(this);
}
MeshRenderer::~MeshRenderer() {
    LiveList<MeshRenderer>::Remove(this);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::meshName_)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    DescribeRenderer(t);
}

const MeshPtr& MeshRenderer::mesh() {
    const std::string& name = meshName_.name;
    // Names are compared as well because data can write meshName_ through its field without
    // calling SetMesh.
    if (!resolved_ || resolvedName_ != name) {
        resolved_ = true;
        resolvedName_ = name;
        mesh_ = name.empty() ? nullptr : FindMesh(name);
        if (!mesh_ && !name.empty())
            Log::Warning("MeshRenderer on '" + gameObject().name() + "': unknown mesh '" + name + "'");
    }
    return mesh_;
}

void MeshRenderer::SetMesh(std::string name) {
    meshName_.name = std::move(name);
    resolved_ = false;
}

// Marked as resolved, so mesh() returns this pointer without a lookup and the mesh need not be
// registered.
void MeshRenderer::SetMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    meshName_.name = mesh_ ? mesh_->name : std::string();
    resolvedName_ = meshName_.name;
    resolved_ = true;
}

}  // namespace fl
