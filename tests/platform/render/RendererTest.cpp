/*
 * Reads material and mesh fields from JSON through the type registry, as data loading does, and
 * checks what the renderers then hold. The reader returns an error text, empty on success, and the
 * tests compare the start of it. Materials and meshes are shared by name across renderers, so many
 * checks compare pointers to tell sharing from copying. The definitions live outside any one
 * engine, which makes clearing the material library and choosing distinct mesh names matter. Line
 * positions and their guards are tested last.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTypes.h"

namespace fl::test {
namespace {

// Drops every deferred object reference. The material and mesh fields read here are complete
// without one, so there is nothing to resolve later.
class NoReferences : public FieldReadContext {
  public:
    void DeferReference(const std::string&, std::function<std::string(GameObject*)>) override {}
};

// Parses the text, hands it to the reader of the "material" field and returns its error, empty
// when the value was accepted. Registration runs on each call, so it has to tolerate being
// repeated on the global registry.
std::string ReadMaterial(MeshRenderer& r, const char* json) {
    RegisterRenderTypes(TypeRegistry::Global());
    NoReferences ctx;
    const ComponentType* type = TypeRegistry::Global().Find("MeshRenderer");
    return type->FindField("material")->read(r, nlohmann::json::parse(json), ctx);
}

TEST(Material, RendererCopiesTheSharedMaterialOnFirstWriteOnly) {
    // The library outlasts a test, so a "Tier1" left by an earlier one could clash with the
    // definition below.
    MaterialLibrary::Clear();
    Engine engine;
    auto* a = engine.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = engine.CreateObject("B")->AddComponent<MeshRenderer>();
    ASSERT_EQ(ReadMaterial(*a, R"({"name": "Tier1", "color": [1, 0, 0, 1]})"), "");
    // A bare string refers to a material by name and needs the definition read just before it.
    ASSERT_EQ(ReadMaterial(*b, R"("Tier1")"), "");
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());

    // Asking for the writable material is what makes the copy; b goes on holding the original,
    // whose alpha and queue must stay as they were.
    Material& own = a->material();
    own.SetRenderQueue(3000);
    own.SetAlpha(0.25f);
    EXPECT_EQ(&a->material(), &own) << "the copy is made once";
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(own.name(), "Tier1 (Instance)");
    EXPECT_TRUE(own.transparent());
    const MaterialPtr& shared = b->sharedMaterial();
    EXPECT_EQ(shared->alpha(), 1.0f);
    EXPECT_EQ(shared->renderQueue(), kRenderQueueGeometry);
    EXPECT_FALSE(shared->transparent());

    // A clone shares what the original holds, and copies only when it writes.
    GameObject* clone = engine.Instantiate(a->gameObject());
    auto* c = clone->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial().get(), &own);
    EXPECT_NE(&c->material(), &own);
}

TEST(Material, DataDefinitionsAreSharedByNameAndCheckedForConflicts) {
    MaterialLibrary::Clear();
    Engine engine;
    auto* r = engine.CreateObject("R")->AddComponent<MeshRenderer>();
    // The rows run in order on one renderer and build on each other: the first defines Glass, the
    // second repeats it, the third contradicts it, and the fourth finds it by name. The last row
    // clears the field, which the null check after the loop relies on.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Glass", "color": [1, 1, 1, 0.5], "renderQueue": 3000, "lit": false})", ""},
        {R"({"name": "Glass", "color": [1, 1, 1, 0.5], "renderQueue": 3000, "lit": false})", ""},
        {R"({"name": "Glass", "color": [1, 0, 0, 1]})",
         "material \"Glass\" is already defined with other values"},
        {R"("Glass")", ""},
        {R"("Marble")", "unknown material \"Marble\""},
        {R"({"name": "X", "shine": 1})", "shine: unknown material field"},
        {R"({"color": "red"})", "color:"},
        {"42", "expected a material name or definition"},
        {"null", ""},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        std::string error = ReadMaterial(*r, json);
        // An empty prefix matches any text, so success needs an exact comparison.
        if (*expected == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
    MaterialPtr glass = MaterialLibrary::Find("Glass");
    ASSERT_TRUE(glass);
    EXPECT_TRUE(glass->transparent());
    EXPECT_FALSE(glass->lit());
    EXPECT_EQ(r->sharedMaterial(), nullptr) << "null clears the field";
    // Changing a shared material at run time does not make its definition conflict on the next load.
    glass->SetAlpha(0.1f);
    EXPECT_EQ(
        ReadMaterial(*r, R"({"name": "Glass", "color": [1, 1, 1, 0.5], "renderQueue": 3000, "lit": false})"),
        "");
}

// Does for the "mesh" field what ReadMaterial does for the material: an empty result means the
// mesh was accepted.
std::string ReadMesh(MeshRenderer& r, const char* json) {
    RegisterRenderTypes(TypeRegistry::Global());
    NoReferences ctx;
    return TypeRegistry::Global()
        .Find("MeshRenderer")
        ->FindField("mesh")
        ->read(r, nlohmann::json::parse(json), ctx);
}

TEST(MeshRenderer, ComposesADataDefinedMeshOnceAndSharesItByName) {
    Engine engine;
    auto* a = engine.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = engine.CreateObject("B")->AddComponent<MeshRenderer>();
    // The first part gives no position, rotation or scale and the second no colour, so the
    // defaults for missing keys are used as well.
    const char* hut = R"({"name": "TestHut", "parts": [
        {"mesh": "box", "color": [1, 0, 0, 1]},
        {"mesh": "cone", "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [2, 1, 1]}]})";
    ASSERT_EQ(ReadMesh(*a, hut), "");
    ASSERT_EQ(ReadMesh(*b, hut), "") << "the same definition again is a repeat, not a clash";
    ASSERT_NE(a->mesh(), nullptr);
    EXPECT_EQ(a->mesh(), b->mesh());
    // Equal pointers show that the composed mesh was registered under its name and not built again
    // for the second renderer.
    EXPECT_EQ(a->mesh(), FindMesh("TestHut"));
    const Mesh& m = *a->mesh();
    EXPECT_EQ(m.vertices.size(), FindMesh("box")->vertices.size() + FindMesh("cone")->vertices.size());
    EXPECT_EQ(m.vertices.front().color, glm::vec4(1, 0, 0, 1));
    // Scaled, then turned, then placed: stretched to 2 along x and turned a quarter about z, the cone stands
    // 2 tall around its place (y 0 .. 2) and half a unit wide.
    EXPECT_NEAR(m.bounds().max.y, 2.0f, 1e-4f);
    // A quarter turn about z takes (x, y) to (-y, x), so the cone's height of -0.5 to 0.5 becomes
    // its width, and its stretched x of -1 to 1 becomes its height.
    EXPECT_NEAR(m.bounds().min.x, -0.5f, 1e-4f);

    // Each row must fail with a path to the faulty value, such as parts[1].mesh. Several reuse the
    // name TestBad, so one that was registered by mistake would show up in the lookup after the
    // loop.
    const std::pair<const char*, const char*> errors[] = {
        {R"({"name": "TestHut", "parts": [{"mesh": "sphere"}]})", "mesh \"TestHut\" is already defined"},
        {R"({"name": "sphere", "parts": [{"mesh": "box"}]})", "name: \"sphere\" is a built-in mesh"},
        {R"({"name": "TestBad", "parts": [{"mesh": "box"}, {"mesh": "teapot"}]})",
         "parts[1].mesh: unknown mesh \"teapot\""},
        {R"({"name": "TestBad", "parts": [{"mesh": "box", "shine": 1}]})",
         "parts[0].shine: unknown part field"},
        {R"({"name": "TestBad", "parts": [{"position": [0, 0, 0]}]})", "parts[0].mesh: missing"},
        {R"({"name": "TestBad", "parts": []})", "parts: expected a list of parts"},
        {R"({"parts": [{"mesh": "box"}]})", "name: missing"},
        {R"({"name": "TestBad"})", "parts: missing"},
        {"7", "expected a mesh name or definition"},
    };
    for (const auto& [json, expected] : errors) {
        SCOPED_TRACE(json);
        std::string error = ReadMesh(*a, json);
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
    EXPECT_EQ(FindMesh("TestBad"), nullptr) << "a failed definition registers nothing";
    // None of the failed reads replaced the mesh this renderer already had.
    EXPECT_EQ(a->meshName(), "TestHut");
}

TEST(MeshRenderer, ResolvesItsMeshByNameAndReportsAnUnknownOne) {
    Engine engine;
    LogCapture log;
    auto* r = engine.CreateObject("Piece")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh(), nullptr);
    r->SetMesh("sphere");
    ASSERT_NE(r->mesh(), nullptr);
    EXPECT_EQ(r->mesh()->name, "sphere");
    r->SetMesh("teapot");
    EXPECT_EQ(r->mesh(), nullptr);
    // Asking twice must still log once, so the renderer has to remember a failed lookup instead of
    // reporting it on each call.
    EXPECT_EQ(r->mesh(), nullptr);
    EXPECT_EQ(log.Count("MeshRenderer on 'Piece': unknown mesh 'teapot'"), 1u);
}

TEST(LineRenderer, PointCountAndPositionsAreGuardedAndFollowLocalSpace) {
    Engine engine;
    GameObject* go = engine.CreateObject("Band");
    go->transform().SetPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(1, {0, 2, 0});
    // Indices outside 0 to 2 are ignored: they neither grow the line nor change a point, and
    // reading one gives zero.
    line->SetPosition(7, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 2, 0));
    EXPECT_EQ(line->GetPosition(5), glm::vec3(0));
    EXPECT_EQ(line->WorldPositions()[1], glm::vec3(0, 2, 0));
    line->useWorldSpace = false;
    // In local space the object's position is added, so (0, 2, 0) becomes (10, 2, 0); in world
    // space the point is used as it stands.
    EXPECT_EQ(line->WorldPositions()[1], glm::vec3(10, 2, 0));
    line->SetPositionCount(2);
    EXPECT_EQ(line->positions().size(), 2u);
    // A negative count is treated as zero.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
}  // namespace fl::test
