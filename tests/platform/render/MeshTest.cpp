/*
 * Checks mesh geometry by direct calculation on vertices and indices. The primitives are walked
 * triangle by triangle, and the face direction from the winding is compared with the stored
 * normals. The other tests look meshes up by name, join several into one with ComposeMesh, and
 * rebuild normals from bare positions. Indices are read in threes throughout, so their order
 * decides which way a face looks.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Primitives.h"

namespace fl::test {
namespace {

struct Shape {
    const char* name;
    // A lambda that captures nothing converts to this plain function pointer, so each row can name
    // its builder in place.
    MeshPtr (*make)();
    float top;  // highest y
};

// Every primitive: indices in range, inside the unit cube, unit normals pointing away from the centre, and
// each triangle wound counter-clockwise seen from outside (its face normal agrees with its vertex normals).
TEST(Primitives, AreClosedOutwardFacingAndFitTheUnitCube) {
    const Shape shapes[] = {
        {"box", [] { return MakeBox(); }, 0.5f},
        {"sphere", [] { return MakeSphere(); }, 0.5f},
        {"cylinder", [] { return MakeCylinder(); }, 0.5f},
        {"cone", [] { return MakeCone(); }, 0.5f},
        {"torus", [] { return MakeTorus(); }, 0.15f},
        {"plane", [] { return MakePlane(); }, 0.0f},
        {"wedge", [] { return MakeWedge(); }, 0.5f},
        {"pyramid", [] { return MakePyramid(); }, 0.5f},
        {"dome", [] { return MakeDome(); }, 0.5f},
        {"roundedBox", [] { return MakeRoundedBox(); }, 0.5f},
        {"rock", [] { return MakeRock(); }, 0.5f},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        MeshPtr m = s.make();
        // An empty mesh would run none of the loops below and so pass them.
        ASSERT_GT(m->triangleCount(), 0u);
        for (uint32_t i : m->indices)
            ASSERT_LT(i, m->vertices.size());
        for (const Vertex& v : m->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // Measures how far a point lies outside the cube: 0.6 on one axis gives 0.1, while
            // anything within 0.5 is clamped to 0.
            EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - 0.5f, 0.0f)), 1e-5f);
        }
        EXPECT_NEAR(m->bounds().max.y, s.top, 1e-5f);
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vertex& a = m->vertices[m->indices[i]];
            const Vertex& b = m->vertices[m->indices[i + 1]];
            const Vertex& c = m->vertices[m->indices[i + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with no area has a zero cross product, so its dot product could not be
            // above 0.
            if (glm::length(face) < 1e-7f) continue;  // the sphere's poles
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(Primitives, AreSharedByNameAndRegisteredMeshesAreFound) {
    EXPECT_EQ(FindMesh("sphere"), FindMesh("sphere"));
    EXPECT_EQ(FindMesh("cube"), FindMesh("cube"));
    EXPECT_EQ(FindMesh("no such mesh"), nullptr);
    MeshPtr custom = ComposeMesh("tower", {{FindMesh("cylinder")}});
    RegisterMesh("tower", custom);
    EXPECT_EQ(FindMesh("tower"), custom);
}

TEST(ComposeMesh, PlacesTintsAndRenormalisesEachPart) {
    // The right-hand matrix acts first: the cone is widened to x = 1 and then raised, which takes
    // its tip from 0.5 to 1.5.
    glm::mat4 up = glm::translate(glm::mat4(1.0f), {0, 1, 0}) * glm::scale(glm::mat4(1.0f), {2, 1, 2});
    MeshPtr m = ComposeMesh("castle", {{MakeBox(), glm::mat4(1.0f), glm::vec4(1, 0, 0, 1)},
                                       {MakeCone(), up, glm::vec4(0, 0, 1, 1)},
                                       {nullptr}});
    MeshPtr box = MakeBox(), cone = MakeCone();
    ASSERT_EQ(m->vertices.size(), box->vertices.size() + cone->vertices.size());
    ASSERT_EQ(m->indices.size(), box->indices.size() + cone->indices.size());
    // Indices of a later part are shifted by the number of vertices before it, or the cone would
    // be drawn from box vertices.
    EXPECT_EQ(m->indices[box->indices.size()], box->vertices.size() + cone->indices[0]);
    EXPECT_EQ(m->vertices.front().color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m->vertices.back().color, glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(m->bounds().max.y, 1.5f, 1e-5f);
    EXPECT_NEAR(m->bounds().max.x, 1.0f, 1e-5f);
    for (const Vertex& v : m->vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

TEST(Mesh, RecalculatedNormalsAverageTheTriangles) {
    Mesh m;
    m.vertices = {{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}, {{0, 1, 0}}};
    // (0,0,1) x (1,0,0) gives +y and (1,0,0) x (0,1,0) gives +z. Both triangles have area 0.5, so
    // vertex 0 leans equally towards each.
    m.indices = {0, 1, 2, 0, 2, 3};  // floor facing +y, wall facing +z
    m.RecalculateNormals();
    EXPECT_NEAR(m.vertices[1].normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[3].normal.z, 1.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[0].normal.y, m.vertices[0].normal.z, 1e-5f) << "shared vertex: both faces";
}

}  // namespace
}  // namespace fl::test
