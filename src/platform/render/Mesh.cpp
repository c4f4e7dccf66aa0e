/*
 * Builds and maintains triangle meshes: it derives bounds and normals from the vertices and bakes
 * several placed, tinted meshes into one. Neither derived value follows an edit by itself, so code
 * that changes vertices must call the matching Recalculate method afterwards. ComposeMesh does
 * this for the bounds before it returns the result as a const pointer.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace fl {
namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : uid_(nextMeshId++) {}
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      indices(other.indices),
      bounds_(other.bounds_),
      uid_(nextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& other) {
    name = other.name;
    vertices = other.vertices;
    indices = other.indices;
    bounds_ = other.bounds_;
    // The contents have changed, so buffers keyed on the old uid would show stale geometry.
    uid_ = nextMeshId++;
    return *this;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

void Mesh::RecalculateNormals() {
    for (Vertex& v : vertices)
        v.normal = glm::vec3(0.0f);
    // Adding 2 on the left avoids unsigned underflow when indices is empty; leftover indices short
    // of a triangle are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // The cross product's length is twice the area, which weights the sum.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        // A vertex in no triangle, or only in zero-area ones, has a zero sum and would divide by
        // zero.
        v.normal = len > 0.0f ? v.normal / len : glm::vec3(0, 1, 0);
    }
}

MeshPtr ComposeMesh(std::string name, const std::vector<MeshPart>& parts) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        // Shifts this part's indices past the vertices already there: after a 24-vertex part,
        // index 0 becomes 24.
        auto base = static_cast<uint32_t>(mesh->vertices.size());
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (Vertex v : part.mesh->vertices) {
            v.position = glm::vec3(part.transform * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(normalMatrix * v.normal);
            v.color *= part.color;
            mesh->vertices.push_back(v);
        }
        for (uint32_t index : part.mesh->indices)
            mesh->indices.push_back(base + index);
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace fl
