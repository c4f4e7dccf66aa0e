/*
 * Generates the built-in shapes, sized for a unit cube centred on the origin, and serves meshes by
 * name. The Make functions add vertices and triangles through shared helpers, wind them
 * counter-clockwise seen from outside, and compute the bounds last. Curved surfaces share vertices
 * between neighbouring faces for smooth shading, while faceted shapes repeat them so that each
 * triangle keeps its own normal. FindMesh builds a primitive when its name is first asked for and
 * caches it in the table that RegisterMesh also fills; one mutex guards both.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace fl {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Returned as non-const so that the builder can fill it; it becomes a read-only MeshPtr when the
// Make function returns.
std::shared_ptr<Mesh> NewMesh(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

// White leaves a tint unchanged when colours are multiplied. The returned index is what the
// callers build their triangles from.
uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n) {
    m.vertices.push_back({p, n, glm::vec4(1.0f)});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// The corners must go round the quad counter-clockwise seen from outside; it is split along the
// diagonal from a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float y, float facing, int segments) {
    glm::vec3 n(0, facing, 0);
    // The cap has its own rim vertices because its normals point straight up or down, unlike those
    // of the side it closes.
    uint32_t centre = AddVertex(m, {0, y, 0}, n);
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // The last rim point repeats the first, so the triangle loop can use p + 1 without wrapping
    // round.
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t p = first + static_cast<uint32_t>(i);
        // With x to z as the direction of increasing angle, centre, p + 1, p faces up; the lower
        // cap needs the reverse.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, p + 1, p});
        else
            m.indices.insert(m.indices.end(), {centre, p, p + 1});
    }
}

// A flat-shaded triangle: its own three vertices with the face's normal.
void AddFlatTriangle(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The normal follows the winding, so corners given clockwise would make it point inwards.
    // Corners in a line have no normal to normalise.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t i = AddVertex(m, a, n);
    AddVertex(m, b, n);
    AddVertex(m, c, n);
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
}

void AddFlatQuad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    AddFlatTriangle(m, a, b, c);
    AddFlatTriangle(m, a, c, d);
}

}  // namespace

MeshPtr MakeBox() {
    auto m = NewMesh("box");
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, ordered so the face winds counter-clockwise seen from outside.
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // With u along the first side and v = n x u along the second, u x v points back along n,
        // which gives the outward winding. For n = +X, u is +Y and v is +Z.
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
    // Rows run from the +Y pole down to the -Y pole. The last column repeats the first position,
    // so a row holds segments + 1 vertices and the index loops need no wrap.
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
            // At the poles a whole row falls on one point, so one triangle of each quad there has
            // practically no area and the other closes the ball.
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
        // Bottom and top go in as a pair, so slice i owns vertices 2i and 2i + 1. Slice 3 is the
        // quad 6, 7, 9, 8.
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
        // The apex is repeated for each slice with a normal aimed at the slice's middle; a single
        // shared apex could not lean towards all sides and would shade wrongly.
        AddVertex(*m, {0, 0.5f, 0}, glm::vec3(nr * std::cos(mid), ny, nr * std::sin(mid)));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        uint32_t a = i * 2;
        // One triangle a slice is enough, since the upper edge of the side shrinks to the apex.
        m->indices.insert(m->indices.end(), {a, a + 1, a + 2});
    }
    AddCap(*m, -0.5f, -1.0f, segments);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeTorus(float tubeRadius, int segments, int tubeSegments) {
    auto m = NewMesh("torus");
    // Puts the outer edge at 0.5: a tube radius of 0.15 gives a ring radius of 0.35.
    float ringRadius = 0.5f - tubeRadius;
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        glm::vec3 out(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= tubeSegments; ++j) {
            float b = kTau * static_cast<float>(j) / static_cast<float>(tubeSegments);
            // Turns from the outward direction towards +Y as b grows, so the tube's circle stands
            // upright and crosses the ring at right angles.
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
    // One-sided, facing +Y, with bounds of zero height.
    glm::vec3 n(0, 1, 0);
    uint32_t a = AddVertex(*m, {-0.5f, 0, -0.5f}, n);
    uint32_t b = AddVertex(*m, {-0.5f, 0, 0.5f}, n);
    uint32_t c = AddVertex(*m, {0.5f, 0, 0.5f}, n);
    uint32_t d = AddVertex(*m, {0.5f, 0, -0.5f}, n);
    AddQuad(*m, a, b, c, d);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeWedge() {
    auto m = NewMesh("wedge");
    // A ridge runs along z above the middle of the floor. The first three corners bound the -z
    // end, and the next three are their counterparts at +z.
    const glm::vec3 bl(-0.5f, -0.5f, -0.5f), br(0.5f, -0.5f, -0.5f), tf(0, 0.5f, -0.5f);
    const glm::vec3 blb(-0.5f, -0.5f, 0.5f), brb(0.5f, -0.5f, 0.5f), tb(0, 0.5f, 0.5f);
    AddFlatTriangle(*m, bl, tf, br);    // front gable (-z)
    AddFlatTriangle(*m, brb, tb, blb);  // back gable (+z)
    AddFlatQuad(*m, bl, blb, tb, tf);   // left slope
    AddFlatQuad(*m, br, tf, tb, brb);   // right slope
    AddFlatQuad(*m, bl, br, brb, blb);  // floor
    m->RecalculateBounds();
    return m;
}

MeshPtr MakePyramid() {
    auto m = NewMesh("pyramid");
    const glm::vec3 apex(0, 0.5f, 0);
    const glm::vec3 c[4] = {
        {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    // The corners go round the base in order, and the remainder joins the last one back to the
    // first.
    for (int i = 0; i < 4; ++i)
        AddFlatTriangle(*m, c[i], apex, c[(i + 1) % 4]);
    AddFlatQuad(*m, c[0], c[1], c[2], c[3]);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeDome(int segments, int rings) {
    auto m = NewMesh("dome");
    // Half an ellipsoid of radius 0.5 and height 1: its normals are the sphere's, stretched back.
    for (int r = 0; r <= rings; ++r) {
        float polar = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 unit(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            // The ellipsoid's centre sits on the base at y = -0.5, so its height of 1 ends at 0.5.
            glm::vec3 p(unit.x * 0.5f, unit.y - 0.5f, unit.z * 0.5f);
            // An ellipsoid's normal is the unit direction divided by the radii (0.5, 1, 0.5),
            // which gives (2x, y, 2z); this is the same direction at half the length before
            // normalising.
            AddVertex(*m, p, glm::normalize(glm::vec3(unit.x, unit.y * 0.5f, unit.z)));
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = r * row + s;
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    // The shell is open underneath, and its rim normals point sideways, so the floor is a separate
    // cap.
    AddCap(*m, -0.5f, -1.0f, segments);
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeRoundedBox(float radius, int steps) {
    auto m = NewMesh("roundedBox");
    // The lower limit keeps the face at 0.5 clear of the inner box, so that p - core below is
    // never zero. At 0.5 the inner box shrinks to a point and the result is a sphere.
    float r = glm::clamp(radius, 0.001f, 0.5f);
    float inner = 0.5f - r;
    steps = std::max(steps, 1);
    // Grid lines across a face, bunched at the edges so that the rounding turns in equal angles: a point
    // pushed out from the inner box lands on the edge's arc at the angle whose tangent its offset gives.
    std::vector<float> lines;
    // Radius 0.1 with 2 steps gives the lines -0.5, -0.441, -0.4, 0.4, 0.441 and 0.5, leaving one
    // wide strip for the flat part.
    for (int j = steps; j >= 0; --j)
        lines.push_back(-inner - r * std::tan(glm::quarter_pi<float>() * static_cast<float>(j) /
                                              static_cast<float>(steps)));
    for (int j = 0; j <= steps; ++j)
        lines.push_back(inner + r * std::tan(glm::quarter_pi<float>() * static_cast<float>(j) /
                                             static_cast<float>(steps)));
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    auto count = static_cast<uint32_t>(lines.size());
    for (const glm::vec3& n : normals) {
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        auto first = static_cast<uint32_t>(m->vertices.size());
        for (float a : lines)
            for (float b : lines) {
                glm::vec3 p = n * 0.5f + u * a + v * b;
                // The nearest point of the inner box. In the flat middle p differs from it along n
                // alone, near an edge along two axes and near a corner along three. With radius
                // 0.1, (0.5, 0.441, 0) has core (0.4, 0.4, 0), so its normal leans 22.5 degrees.
                glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
                glm::vec3 out = glm::normalize(p - core);
                AddVertex(*m, core + out * r, out);
            }
        // Neighbouring faces repeat their border points with matching positions and normals, so no
        // seam shows in the shading.
        for (uint32_t i = 0; i + 1 < count; ++i)
            for (uint32_t j = 0; j + 1 < count; ++j) {
                uint32_t a = first + i * count + j;
                AddQuad(*m, a, a + count, a + count + 1, a + 1);
            }
    }
    m->RecalculateBounds();
    return m;
}

MeshPtr MakeRock(uint32_t seed) {
    auto m = NewMesh("rock");
    // An octahedron split twice (a rounded ball of 128 faces), each corner pushed in or out by a hash of its
    // direction, so the lumps are the same wherever a corner is shared and on every run.
    std::vector<std::array<glm::vec3, 3>> faces;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const glm::vec3 top[4][2] = {{x, z}, {z, -x}, {-x, -z}, {-z, x}};
    // Each edge of the equator carries an upper and a lower face; the lower one takes the edge in
    // reverse to keep facing outwards.
    for (const auto& e : top) {
        faces.push_back({e[0], y, e[1]});
        faces.push_back({e[1], -y, e[0]});
    }
    for (int level = 0; level < 2; ++level) {
        std::vector<std::array<glm::vec3, 3>> split;
        for (const auto& f : faces) {
            // Midpoints are pushed back onto the unit sphere, so the shape gets rounder with each
            // split. The four smaller faces keep their parent's winding.
            glm::vec3 ab = glm::normalize(f[0] + f[1]), bc = glm::normalize(f[1] + f[2]),
                      ca = glm::normalize(f[2] + f[0]);
            split.push_back({f[0], ab, ca});
            split.push_back({ab, f[1], bc});
            split.push_back({ca, bc, f[2]});
            split.push_back({ab, bc, ca});
        }
        faces = std::move(split);
    }
    auto lump = [seed](const glm::vec3& d) {
        auto q = [](float f) {
            // Hashing thousandths, such as 707 for 0.7071, gives 0 and -0 the same key and hides
            // small rounding differences between equal corners.
            return static_cast<uint32_t>(static_cast<int32_t>(std::lround(f * 1000.0f)));
        };
        uint32_t h = seed * 0x9E3779B9u ^ q(d.x) * 0x85EBCA6Bu ^ q(d.y) * 0xC2B2AE35u ^ q(d.z) * 0x27D4EB2Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        // The low 16 bits choose a radius factor from 0.78 to 1.
        return 0.78f + 0.22f * static_cast<float>(h & 0xFFFF) / 65535.0f;
    };
    for (const auto& f : faces)
        AddFlatTriangle(*m, f[0] * lump(f[0]), f[1] * lump(f[1]), f[2] * lump(f[2]));
    // Scaled back into the unit cube, so that it fills it as the other shapes do.
    m->RecalculateBounds();
    // Both values are taken before the vertices move. Dividing by a different size on each axis
    // stretches the rock, so the normals must be computed again below.
    glm::vec3 size = m->bounds().max - m->bounds().min, mid = m->bounds().center();
    for (Vertex& v : m->vertices)
        v.position = (v.position - mid) / size;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        Vertex& a = m->vertices[m->indices[i]];
        Vertex& b = m->vertices[m->indices[i + 1]];
        Vertex& c = m->vertices[m->indices[i + 2]];
        // No two faces share a vertex here, so writing all three normals cannot disturb a
        // neighbour.
        a.normal = b.normal = c.normal =
            glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
    }
    m->RecalculateBounds();
    return m;
}

namespace {
struct MeshTable {
    std::mutex mutex;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, MeshPtr, std::less<>> meshes;
};
MeshTable& Table() {
    // Created on first use, so meshes can be registered even during static initialisation.
    static MeshTable table;
    return table;
}
}  // namespace

MeshPtr FindMesh(std::string_view name) {
    MeshTable& t = Table();
    // Held while a primitive is built, so two threads asking for the same name get one mesh. The
    // Make functions must therefore not call FindMesh or RegisterMesh, which would lock again.
    std::lock_guard lock(t.mutex);
    if (auto it = t.meshes.find(name); it != t.meshes.end()) return it->second;
    MeshPtr made;
    // The two names build the same shape but are cached separately, so they yield two meshes with
    // different uids.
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
    else if (name == "wedge")
        made = MakeWedge();
    else if (name == "pyramid")
        made = MakePyramid();
    else if (name == "dome")
        made = MakeDome();
    else if (name == "roundedBox")
        made = MakeRoundedBox();
    else if (name == "rock")
        made = MakeRock();
    // A failed lookup is not stored, so a mesh registered later under that name is found.
    if (made) t.meshes.emplace(std::string(name), made);
    return made;
}

// Must list the same names as FindMesh. It answers without locking the table or building a mesh.
bool IsPrimitiveName(std::string_view name) {
    for (std::string_view p : {"box", "cube", "sphere", "cylinder", "cone", "torus", "plane", "wedge",
                               "pyramid", "dome", "roundedBox", "rock"})
        if (name == p) return true;
    return false;
}

void RegisterMesh(std::string name, MeshPtr mesh) {
    MeshTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Replaces an existing entry. Holders of the old pointer keep that mesh alive and go on using
    // it until they look the name up again.
    t.meshes[std::move(name)] = std::move(mesh);
}

}  // namespace fl
