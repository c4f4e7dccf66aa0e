#pragma once
// Mesh: triangles with normals and vertex colours in an object's local space. Meshes are built once and then
// shared read-only by every renderer that draws them (the renderer batches by mesh).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace fl {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  // multiplied with the material's colour
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void RecalculateNormals();
    size_t triangleCount() const { return indices.size() / 3; }
    // Unique for the life of the process (a copy gets its own), so a back end can key its buffers on it.
    uint64_t uid() const { return uid_; }

  private:
    Bounds bounds_;
    uint64_t uid_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// One primitive of a composed mesh, placed by a local matrix and tinted.
struct MeshPart {
    MeshPtr mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};
};

// One mesh holding all the parts (so a composed piece is a single draw).
MeshPtr ComposeMesh(std::string name, const std::vector<MeshPart>& parts);

}  // namespace fl
