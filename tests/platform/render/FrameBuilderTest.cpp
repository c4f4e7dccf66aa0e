#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"

namespace fl::test {
namespace {

// A camera at (0, 0, -10) looking along +z at the origin, with a light.
struct Scene3d {
    Engine engine;
    Camera* camera;
    Scene3d() {
        GameObject* go = engine.CreateObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        engine.CreateObject("Sun")->AddComponent<Light>()->transform().SetRotation(
            QuatFromEuler({50, 30, 0}));
    }
    // Sets the material as a shared one: pieces given the same m can be batched together, as long
    // as none asks for a private copy through material().
    MeshRenderer* Piece(const glm::vec3& at, const MaterialPtr& m, const char* mesh = "sphere") {
        GameObject* go = engine.CreateObject("Piece");
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(m);
        return r;
    }
    // The quality has to be in the frame before BuildScene runs, as it decides between shadow map
    // and blobs. Each call starts from an empty frame, so a test can change the scene and build
    // again.
    RenderFrame Build(RenderQuality quality = RenderQuality::High) {
        RenderFrame f;
        f.quality = quality;
        BuildScene(engine, f);
        NullBackend().Draw(f);
        return f;
    }
};

// Each call makes a new material, even for equal arguments; keep the pointer to share one.
MaterialPtr Colour(float r, int queue = kRenderQueueGeometry) {
    return std::make_shared<Material>(MaterialSettings{"M", {r, 0.5f, 0.5f, 1.0f}, queue});
}

TEST(FrameBuilder, BatchesOpaqueMeshesByMaterialAndMesh) {
    Scene3d s;
    std::vector<MaterialPtr> tiers;
    for (int i = 0; i < 10; ++i)
        tiers.push_back(Colour(0.1f * static_cast<float>(i)));
    // A grid of 20 by 10 spheres, 0.3 apart. i * 7 % 10 runs 0, 7, 4, 1, 8 and so on through all
    // ten materials, so neighbours in creation order never share one and each material gets 20
    // spheres.
    for (int i = 0; i < 200; ++i)
        s.Piece({static_cast<float>(i % 20) * 0.3f - 3, static_cast<float>(i / 20) * 0.3f - 1.5f, 0},
                tiers[static_cast<size_t>(i * 7 % 10)], i % 2 ? "sphere" : "sphere");
    s.Piece({0, -2, 0}, tiers[0], "box");
    RenderFrame f = s.Build();
    EXPECT_EQ(f.stats.meshRenderers, 201);
    // Ten materials on spheres, plus the box: it shares tiers[0] but has another mesh, so it needs
    // a batch of its own.
    EXPECT_EQ(f.opaque.size(), 11u);
    uint32_t total = 0;
    for (const MeshBatch& b : f.opaque) {
        total += b.count;
        for (uint32_t i = b.first; i < b.first + b.count; ++i)
            EXPECT_EQ(f.instances[i].color, b.material->color());
    }
    EXPECT_EQ(total, 201u);
    EXPECT_LE(f.stats.drawCalls, 30) << "shadow pass + colour pass";
}

TEST(FrameBuilder, CullsWhatTheCameraCannotSeeAndSkipsSwitchedOffRenderers) {
    Scene3d s;
    MaterialPtr m = Colour(1);
    s.Piece({0, 0, 0}, m);
    MeshRenderer* behind = s.Piece({0, 0, -20}, m);
    behind->castShadows = false;
    s.Piece({500, 0, 0}, m)->castShadows = false;
    s.Piece({0, 1, 0}, m)->SetEnabled(false);
    MeshRenderer* inactive = s.Piece({0, 2, 0}, m);
    inactive->gameObject().SetActive(false);
    RenderFrame f = s.Build();
    // The disabled renderer and the inactive object are not counted at all; of the three that are,
    // two lie out of view.
    EXPECT_EQ(f.stats.meshRenderers, 3);
    EXPECT_EQ(f.stats.culled, 2);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].count, 1u);
}

TEST(FrameBuilder, TransparentMeshesComeBackToFrontAfterOpaqueOnes) {
    Scene3d s;
    MaterialPtr glass = Colour(1, kRenderQueueTransparent);
    s.Piece({0, 0, 2}, glass);
    MeshRenderer* far = s.Piece({0, 0, 8}, glass);
    MeshRenderer* fading = s.Piece({0, 0, 5}, Colour(0.5f));
    fading->material().SetRenderQueue(kRenderQueueTransparent);  // a private copy: its own batch
    s.Piece({1, 0, 0}, Colour(0.2f));
    RenderFrame f = s.Build();
    ASSERT_EQ(f.transparent.size(), 3u);
    auto z = [&](const MeshBatch& b) { return f.instances[b.first].model[3].z; };
    // Seen from z = -10 the depths are 18, 15 and 12. The two glass pieces share a material but
    // stay separate batches, since the fading one must be drawn between them.
    EXPECT_EQ(z(f.transparent[0]), 8);
    EXPECT_EQ(z(f.transparent[1]), 5);
    EXPECT_EQ(z(f.transparent[2]), 2);
    EXPECT_EQ(f.transparent[0].material, far->sharedMaterial().get());
    EXPECT_EQ(f.transparent[1].material, &fading->material());
    EXPECT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.shadowCasters.size(), 1u) << "transparent meshes cast no shadow";
}

// The background is what looks the same from frame to frame: in High the opaque scenery that neither casts
// nor receives a shadow; in Low, which has no shadow map, every opaque surface that casts none. Low's
// shadows are blobs on the ground under casters of a piece's size, where the light through their middle
// meets it.
TEST(FrameBuilder, TheBackgroundAndLowsBlobShadows) {
    Scene3d s;
    MeshRenderer* ground = s.Piece({0, -1.25f, 0}, Colour(0.3f), "box");
    ground->transform().SetLocalScale({20, 0.5f, 20});
    ground->castShadows = false;
    MeshRenderer* hill = s.Piece({0, 3, 30}, Colour(0.4f), "sphere");
    hill->castShadows = false;
    hill->receiveShadows = false;
    MeshRenderer* piece = s.Piece({1, 0, 0}, Colour(0.9f));
    MeshRenderer* big = s.Piece({-3, 0, 0}, Colour(0.8f), "box");
    big->transform().SetLocalScale(glm::vec3(5));
    s.Piece({40, 0, 0}, Colour(0.7f))->castShadows = true;  // over no ground
    s.Piece({0, 0, 0}, Colour(0.5f, kRenderQueueTransparent))->castShadows = false;

    RenderFrame high = s.Build();
    ASSERT_EQ(high.background.size(), 1u);
    EXPECT_EQ(high.background[0].mesh, hill->mesh().get());
    EXPECT_TRUE(high.light.shadows);
    EXPECT_TRUE(high.blobs.empty());

    RenderFrame low = s.Build(RenderQuality::Low);
    EXPECT_EQ(low.background.size(), 2u) << "the ground joins the hill";
    EXPECT_FALSE(low.light.shadows);
    EXPECT_TRUE(low.shadowCasters.empty());
    ASSERT_EQ(low.blobs.size(), 6u)
        << "one disc: the piece's; the big box and the piece off the ground have none";
    glm::vec3 middle(0.0f);
    for (const EffectVertex& v : low.blobs)
        middle += v.position;
    middle /= 6.0f;
    glm::vec3 c = piece->transform().position(), d = low.light.direction;
    glm::vec3 expected = c + d * ((-1.0f - c.y) / d.y);
    EXPECT_NEAR(middle.x, expected.x, 0.01f);
    EXPECT_NEAR(middle.z, expected.z, 0.01f);
    EXPECT_NEAR(middle.y, -1.0f, 0.05f) << "just above the ground's top";
    EXPECT_EQ(low.stats.drawCalls, CountDrawCalls(low));

    // Built again and again with nothing moving, the casters come to rest: Low keeps them (the piece with its
    // disc, the big box) with the background; moved, the piece is drawn live again.
    for (int i = 0; i < 30; ++i)
        low = s.Build(RenderQuality::Low);
    EXPECT_EQ(low.background.size(), 2u);
    EXPECT_EQ(low.resting.size(), 2u);
    EXPECT_TRUE(low.opaque.empty());
    EXPECT_TRUE(low.blobs.empty());
    EXPECT_EQ(low.backgroundBlobs.size(), 6u);
    piece->transform().SetPosition({1.5f, 0, 0});
    low = s.Build(RenderQuality::Low);
    EXPECT_EQ(low.background.size(), 2u);
    EXPECT_EQ(low.resting.size(), 1u);
    EXPECT_EQ(low.blobs.size(), 6u);
    EXPECT_TRUE(low.backgroundBlobs.empty());
    RenderFrame again = s.Build();
    EXPECT_EQ(again.background.size(), 1u);
    EXPECT_TRUE(again.resting.empty()) << "High keeps no caster in the background";
}

TEST(FrameBuilder, LinesFaceTheCameraAndParticlesBecomeQuads) {
    Scene3d s;
    auto* line = s.engine.CreateObject("Aim")->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    RenderFrame f = s.Build();
    ASSERT_EQ(f.effects.size(), 12u) << "two segments, two triangles each";
    for (size_t q = 0; q < 2; ++q) {
        // In a quad, vertices 0 and 5 are the two sides at the segment's start, 1 and 2 the two at
        // its end.
        const EffectVertex* v = &f.effects[q * 6];
        glm::vec3 a = line->GetPosition(static_cast<int>(q)), b = line->GetPosition(static_cast<int>(q) + 1);
        glm::vec3 side = v[5].position - v[0].position;  // across the ribbon at its start
        EXPECT_NEAR(glm::dot(side, b - a), 0, 1e-5f);
        EXPECT_NEAR(glm::dot(side, s.camera->transform().position() - (a + b) * 0.5f), 0, 1e-4f);
    }
    // The first segment is centred in the view: its ribbon spans y, start width at the start.
    EXPECT_NEAR(f.effects[5].position.y - f.effects[0].position.y, 0.2f, 1e-5f);
    EXPECT_NEAR(glm::length(f.effects[8].position - f.effects[7].position), 0.4f, 1e-5f)
        << "the end is the full end width";
    EXPECT_EQ(f.effects[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(f.effects[7].color, glm::vec4(0, 0, 1, 1));
    line->SetEnabled(false);

    auto* e = s.engine.CreateObject("Pop")->AddComponent<ParticleEmitter>();
    f = s.Build();
    EXPECT_EQ(f.effects.size(), static_cast<size_t>(e->particleCount()) * 6);
    EXPECT_EQ(CountDrawCalls(f), 1) << "every effect in one draw";
}

TEST(FrameBuilder, ADashedLineDrawsOnlyItsDashesAndAnOutlineGoesBehindTheLine) {
    Scene3d s;
    auto* line = s.engine.CreateObject("Arc")->AddComponent<LineRenderer>();
    // 1.5 long over two segments; dashes of 0.2 every 0.5 start at 0, 0.5 and 1.0 (the one at 1.0 crosses
    // the corner and is cut in two there).
    line->SetPositions({{0, 0, 0}, {1.1f, 0, 0}, {1.1f, 0.4f, 0}});
    line->dashLength = 0.2f;
    line->gapLength = 0.3f;
    RenderFrame f = s.Build();
    // The quads cover x from 0 to 0.2, 0.5 to 0.7, 1.0 to 1.1 and, past the corner, y from 0 to
    // 0.1. Vertex 1 of each is at the dash's end: 13 = 2 * 6 + 1 and 19 = 3 * 6 + 1.
    ASSERT_EQ(f.effects.size(), 4u * 6u);
    EXPECT_NEAR(f.effects[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(f.effects[1].position.x, 0.2f, 1e-5f);
    EXPECT_NEAR(f.effects[6].position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(f.effects[13].position.x, 1.1f, 1e-5f) << "the third dash ends at the corner";
    EXPECT_NEAR(f.effects[19].position.y, 0.1f, 1e-5f) << "and goes on past it";
    // Moved along by 0.4: the tail of the dash from -0.1, then dashes from 0.4, 0.9 and 1.4 (cut at the end).
    line->dashOffset = 0.4f;
    f = s.Build();
    ASSERT_EQ(f.effects.size(), 4u * 6u);
    EXPECT_NEAR(f.effects[1].position.x, 0.1f, 1e-5f);
    EXPECT_NEAR(f.effects[6].position.x, 0.4f, 1e-5f);
    line->dashOffset = 0.0f;

    // A dash length of 0 makes the line solid, whatever gapLength still holds.
    line->dashLength = 0.0f;
    line->SetWidth(0.2f);
    line->SetColor({1, 1, 1, 1});
    line->outlineWidth = 0.05f;
    line->outlineColor = {0, 0, 0, 1};
    f = s.Build();
    ASSERT_EQ(f.effects.size(), 4u * 6u) << "two segments, each with its outline";
    EXPECT_EQ(f.effects[0].color, glm::vec4(0, 0, 0, 1)) << "the outline is drawn first";
    // The outline adds 0.05 on both sides: 0.2 + 2 * 0.05 = 0.3. The outline quads of both
    // segments fill vertices 0 to 11, and the line itself starts at 12.
    EXPECT_NEAR(f.effects[5].position.y - f.effects[0].position.y, 0.3f, 1e-5f);
    EXPECT_EQ(f.effects[12].color, glm::vec4(1, 1, 1, 1));
    EXPECT_NEAR(f.effects[17].position.y - f.effects[12].position.y, 0.2f, 1e-5f);
}

// Drawing choices that leave the points alone: a drawn length cuts the ribbon (mid-segment too) and runs
// the colour over the drawn part; a line drawn on top goes to its own list, drawn over the scene's depth.
TEST(FrameBuilder, ALineDrawnShortStopsAtItsLengthAndOneOnTopIsDrawnApart) {
    Scene3d s;
    auto* line = s.engine.CreateObject("Aim")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    line->drawnLength = 1.5f;
    RenderFrame f = s.Build();
    EXPECT_EQ(line->positionCount(), 3);
    ASSERT_EQ(f.effects.size(), 12u);
    EXPECT_NEAR(f.effects[7].position.y, 0.5f, 1e-5f) << "cut half-way up the second segment";
    EXPECT_NEAR(f.effects[8].position.y, 0.5f, 1e-5f);
    EXPECT_EQ(f.effects[7].color, glm::vec4(0, 0, 1, 1)) << "the end colour at the drawn end";
    ASSERT_EQ(line->DrawnPositions().size(), 3u);
    EXPECT_NEAR(line->DrawnPositions()[2].y, 0.5f, 1e-5f);

    line->drawnLength = 0.0f;
    line->drawnOnTop = true;
    f = s.Build();
    EXPECT_TRUE(f.effects.empty());
    EXPECT_EQ(f.onTopEffects.size(), 12u);
    EXPECT_EQ(CountDrawCalls(f), 1);
}

TEST(FrameBuilder, WithoutACameraThereIsNoScene) {
    Engine engine;
    engine.CreateObject("Piece")->AddComponent<MeshRenderer>()->SetMesh("box");
    RenderFrame f;
    BuildScene(engine, f);
    EXPECT_FALSE(f.view.hasCamera);
    EXPECT_TRUE(f.opaque.empty());
}

TEST(RenderService, DrawsEachFrameThroughItsBackEnd) {
    Scene3d s;
    s.Piece({0, 0, 0}, Colour(1));
    // With no back end given, the service still builds the frame and keeps it in lastFrame().
    auto& service = s.engine.AddService<RenderService>(s.engine, nullptr);
    s.engine.Frame(1.0f / 60);
    EXPECT_TRUE(service.lastFrame().view.hasCamera);
    // One sphere is drawn twice, once into the shadow map and once in colour.
    EXPECT_EQ(service.lastFrame().stats.drawCalls, 2);
}

}  // namespace
}  // namespace fl::test
