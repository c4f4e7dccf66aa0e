// The camera's framing of every level scene, computed from its camera and the board's own walls: at every
// window shape from a small phone to a landscape desktop window the whole play area is in view, its back
// edge clear of the top bar and the piece on the slingshot clear of the power-up buttons (a press there must
// reach the piece); at the default 540 x 960 the play area fills the width and the smallest piece, a Stone,
// stands at least 30 pixels tall against the back wall, so what lies there can still be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "merge/MergeOnContact.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

constexpr float kTallestPiece = 2.0f;  // a Castle's height: what can stand against the back wall

// The play area: the floor between the inner faces of the side walls, the back wall and the low rear wall.
struct PlayArea {
    float left = 0, right = 0, rear = 0, back = 0;
};

bool ReadPlayArea(GameWorld& world, PlayArea& area) {
    auto face = [&](const char* path, int axis, float side, float& out) {
        GameObject* wall = world.Find(path);
        auto* box = wall ? wall->GetComponent<BoxCollider>() : nullptr;
        if (!box) return false;
        glm::vec3 centre = wall->transform().position() + box->center();
        out = centre[axis] + side * 0.5f * box->size()[axis] * wall->transform().lossyScale()[axis];
        return true;
    };
    return face("Board/LeftWall", 0, 1, area.left) && face("Board/RightWall", 0, -1, area.right) &&
           face("Board/RearWall", 2, 1, area.rear) && face("Board/BackWall", 2, -1, area.back);
}

// Lowest and highest screen y of a look's vertices.
glm::vec2 ScreenSpan(Camera& camera, MeshRenderer& look) {
    glm::vec2 span(1e9f, -1e9f);
    glm::mat4 toWorld = look.transform().localToWorldMatrix();
    for (const Vertex& v : look.mesh()->vertices) {
        float y = camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(v.position, 1.0f))).y;
        span = {std::min(span.x, y), std::max(span.y, y)};
    }
    return span;
}

float RectBottom(GameWorld& world, const std::string& path) {
    GameObject* go = world.Find(path);
    EXPECT_TRUE(go) << path;
    return go ? static_cast<RectTransform&>(go->transform()).GetWorldCorners()[0].y : 0.0f;
}
float RectTop(GameWorld& world, const std::string& path) {
    GameObject* go = world.Find(path);
    EXPECT_TRUE(go) << path;
    return go ? static_cast<RectTransform&>(go->transform()).GetWorldCorners()[2].y : 0.0f;
}

TEST(BoardFraming, EveryLevelShowsTheWholeBoardAndReadablePiecesAtTheBackWall) {
    const std::vector<glm::ivec2> screens = {{360, 640}, {540, 960}, {1080, 1920}, {960, 960}, {1280, 720}};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld world;  // one world at a time: the game's singletons belong to the live one
        ASSERT_TRUE(world.LoadScene(level + 1));
        Camera* camera = Camera::main();
        ASSERT_TRUE(camera);
        PlayArea area;
        ASSERT_TRUE(ReadPlayArea(world, area));
        auto* spawner = world.FindComponent<BallSpawner>();
        ASSERT_TRUE(spawner && spawner->currentBallInstance);
        auto* slung = spawner->currentBallInstance->GetComponentInChildren<MeshRenderer>();
        ASSERT_TRUE(slung && slung->mesh());

        for (glm::ivec2 screen : screens) {
            SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
            world.engine.SetScreenSize(screen.x, screen.y);
            world.Frame();  // the canvas lays itself out for the new size
            float topBar = std::min({RectBottom(world, "Canvas/HUD/TopBar/PauseButton"),
                                     RectBottom(world, "Canvas/HUD/TopBar/TimerFrame"),
                                     RectBottom(world, "Canvas/HUD/TopBar/CoinCounter")});
            const std::array<glm::vec3, 6> corners = {glm::vec3(area.left, 0, area.rear),
                                                      glm::vec3(area.right, 0, area.rear),
                                                      glm::vec3(area.left, 0, area.back),
                                                      glm::vec3(area.right, 0, area.back),
                                                      glm::vec3(area.left, kTallestPiece, area.back),
                                                      glm::vec3(area.right, kTallestPiece, area.back)};
            for (const glm::vec3& corner : corners) {
                glm::vec3 at = camera->WorldToScreenPoint(corner);
                SCOPED_TRACE("corner (" + std::to_string(corner.x) + ", " + std::to_string(corner.y) + ", " +
                             std::to_string(corner.z) + ")");
                EXPECT_GT(at.z, 0.0f);
                EXPECT_GE(at.x, 0.0f);
                EXPECT_LE(at.x, static_cast<float>(screen.x));
                EXPECT_GE(at.y, 0.0f);
                EXPECT_LE(at.y, topBar) << "under the top bar";
            }
            EXPECT_GT(ScreenSpan(*camera, *slung).x, RectTop(world, "Canvas/HUD/PowerUps/Smash"))
                << "the piece on the slingshot reaches down to the power-up buttons";

            if (screen != glm::ivec2(540, 960)) continue;
            float nearWidth = camera->WorldToScreenPoint({area.right, 0, area.rear}).x -
                              camera->WorldToScreenPoint({area.left, 0, area.rear}).x;
            EXPECT_GT(nearWidth, 0.95f * static_cast<float>(screen.x)) << "the play area fills the width";
            for (float x : {0.0f, area.left, area.right}) {
                GameObject* stone = world.Spawn("pieces/stone", glm::vec3(0.0f));
                ASSERT_TRUE(stone);
                float radius = stone->GetComponent<SphereCollider>()->radius();
                stone->transform().SetPosition(
                    {std::clamp(x, area.left + radius, area.right - radius), radius, area.back - radius});
                stone->transform().SetRotation(MergeOnContact::SpawnRotation);
                auto* look = stone->GetComponentInChildren<MeshRenderer>();
                ASSERT_TRUE(look && look->mesh());
                glm::vec2 span = ScreenSpan(*camera, *look);
                EXPECT_GE(span.y - span.x, 30.0f) << "a Stone at the back wall, x " << x;
                world.engine.Destroy(stone);
            }
        }
    }
}

}  // namespace
}  // namespace fl::test
