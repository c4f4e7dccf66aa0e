#include "platform/render/Primitives.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <glm/gtc/constants.hpp>

namespace fl {
namespace {

constexpr float kTau = glm::two_pi<float>();

std::shared_ptr<Mesh> NewMesh(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n) {
    m.vertices.push_back({p, n, glm::vec4(1.0f)});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float y, float facing, int segments) {
    glm::vec3 n(0, facing, 0);
    uint32_t centre = AddVertex(m, {0, y, 0}, n);
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t p = first + static_cast<uint32_t>(i);
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, p + 1, p});
        else
            m.indices.insert(m.indices.end(), {centre, p, p + 1});
    }
}

}  // namespace

MeshPtr MakeBox() {
    auto m = NewMesh("box");
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, ordered so the face winds counter-clockwise seen from outside.
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        glm::vec3 c = n * 0.5f;
        uint32_t a = AddVertex(*m, c - u * 0.5f - v * 0.5f, n);
        uint32_t b = AddVertex(*m, c + u * 0.5f - v * 0.5f, n);
        uint32_t d = AddVertex(*m, c + u * 0.5f + v * 0.5f, n);
        uint32_t e = AddVertex(*m, c - u * 0.5f + v * 0.5f, n);
        AddQuad(*m, a, b, d, e);
    }
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeSphere(int segments, int rings) {
    auto m = NewMesh("sphere");
    for (int r = 0; r <= rings; ++r) {
        float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            AddVertex(*m, n * 0.5f, n);
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = r * row + s;
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeCylinder(int segments) {
    auto m = NewMesh("cylinder");
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        glm::vec3 n(std::cos(a), 0, std::sin(a));
        AddVertex(*m, n * 0.5f + glm::vec3(0, -0.5f, 0), n);
        AddVertex(*m, n * 0.5f + glm::vec3(0, 0.5f, 0), n);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        uint32_t a = i * 2;
        AddQuad(*m, a, a + 1, a + 3, a + 2);
    }
    AddCap(*m, 0.5f, 1.0f, segments);
    AddCap(*m, -0.5f, -1.0f, segments);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeCone(int segments) {
    auto m = NewMesh("cone");
    // The side's normal leans up by the slope (radius 0.5 over height 1).
    float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        float mid = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        glm::vec3 n(nr * std::cos(a), ny, nr * std::sin(a));
        AddVertex(*m, {0.5f * std::cos(a), -0.5f, 0.5f * std::sin(a)}, n);
        AddVertex(*m, {0, 0.5f, 0}, glm::vec3(nr * std::cos(mid), ny, nr * std::sin(mid)));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        uint32_t a = i * 2;
        m->indices.insert(m->indices.end(), {a, a + 1, a + 2});
    }
    AddCap(*m, -0.5f, -1.0f, segments);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeTorus(float tubeRadius, int segments, int tubeSegments) {
    auto m = NewMesh("torus");
    float ringRadius = 0.5f - tubeRadius;
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        glm::vec3 out(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= tubeSegments; ++j) {
            float b = kTau * static_cast<float>(j) / static_cast<float>(tubeSegments);
            glm::vec3 n = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            AddVertex(*m, out * ringRadius + n * tubeRadius, n);
        }
    }
    auto row = static_cast<uint32_t>(tubeSegments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(tubeSegments); ++j) {
            uint32_t a = i * row + j;
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    m->RecalculateBounds();
    return m;
}

MeshPtr MakePlane() {
    auto m = NewMesh("plane");
    glm::vec3 n(0, 1, 0);
    uint32_t a = AddVertex(*m, {-0.5f, 0, -0.5f}, n);
    uint32_t b = AddVertex(*m, {-0.5f, 0, 0.5f}, n);
    uint32_t c = AddVertex(*m, {0.5f, 0, 0.5f}, n);
    uint32_t d = AddVertex(*m, {0.5f, 0, -0.5f}, n);
    AddQuad(*m, a, b, c, d);
    m->RecalculateBounds();
    return m;
}

namespace {
struct MeshTable {
    std::mutex mutex;
    std::map<std::string, MeshPtr, std::less<>> meshes;
};
MeshTable& Table() {
    static MeshTable table;
    return table;
}
}  // namespace

MeshPtr FindMesh(std::string_view name) {
    MeshTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.meshes.find(name); it != t.meshes.end()) return it->second;
    MeshPtr made;
    if (name == "box" || name == "cube")
        made = MakeBox();
    else if (name == "sphere")
        made = MakeSphere();
    else if (name == "cylinder")
        made = MakeCylinder();
    else if (name == "cone")
        made = MakeCone();
    else if (name == "torus")
        made = MakeTorus();
    else if (name == "plane")
        made = MakePlane();
    if (made) t.meshes.emplace(std::string(name), made);
    return made;
}

void RegisterMesh(std::string name, MeshPtr mesh) {
    MeshTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.meshes[std::move(name)] = std::move(mesh);
}

}  // namespace fl
