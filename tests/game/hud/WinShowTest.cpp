// The win piece's show on the real Level 1, with real physics, at the window shapes a player meets: two Keeps
// merged at the back wall (the highest place on the screen a merge can happen), at a back corner and in the
// middle of the board, with a chain's combo up. Throughout the show the Castle's disc stays wholly on the
// screen and no label lies over it (the top bar's included): the combo goes at the Castle's birth, and no
// name floats up from it.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/support/GameWorld.h"
#include "levels/LevelManager.h"
#include "merge/MergeOnContact.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

constexpr const char* kCombo = "Canvas/HUD/MergeFeedback/ComboText";

struct Disc {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
};

// The piece's collider as the picture shows it (screen pixels, y up), from the pose the frame is drawn with.
Disc DiscOf(GameWorld& world, GameObject& piece) {
    Camera* cam = Camera::main();
    auto* sphere = piece.GetComponent<SphereCollider>();
    Disc d;
    if (!cam || !sphere) return d;
    glm::vec3 scale = glm::abs(piece.transform().lossyScale());
    float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    glm::vec3 at = piece.transform().TransformPoint(sphere->center());
    auto centre = world.ScreenOf(at);
    auto rim = world.ScreenOf(at + cam->transform().up() * r);
    if (!centre || !rim) return d;
    d.centre = *centre;
    d.radius = glm::length(*rim - *centre);
    return d;
}

bool DiscOverlapsRect(const Disc& d, glm::vec2 min, glm::vec2 max) {
    glm::vec2 nearest = glm::clamp(d.centre, min, max);
    return glm::length(nearest - d.centre) < d.radius;
}

float BackWallFace(GameWorld& world) {
    GameObject* wall = world.Find("Board/BackWall");
    auto* box = wall ? wall->GetComponent<BoxCollider>() : nullptr;
    if (!box) return 0.0f;
    return wall->transform().position().z + box->center().z -
           0.5f * box->size().z * wall->transform().lossyScale().z;
}

void Drop(GameWorld& world, const std::string& tier, const glm::vec3& at) {
    Ref<GameObject> prototype;
    ASSERT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("pieces/" + tier, prototype).ok());
    world.engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0));
}

GameObject* FindCastle(GameWorld& world) {
    for (MergeOnContact* piece : world.FindComponents<MergeOnContact>())
        if (MergeOnContact::TierName(piece->gameObject().name()) == "Castle") return &piece->gameObject();
    return nullptr;
}

TEST(WinShow, TheCastleStaysOnTheScreenUnderNoLabelAtEveryWindowShape) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        for (float x : {0.0f, -4.0f, 1.0f}) {
            SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + ", x " +
                         std::to_string(x));
            GameWorld world;  // one at a time: a win ends the level
            ASSERT_TRUE(world.LoadScene(2));
            ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
            world.engine.SetScreenSize(screen.x, screen.y);
            world.Frame();
            // Two Stones first, so a chain is running and its combo is up when the Keeps merge.
            Drop(world, "stone", {-3.3f, 1.2f, 1.0f});
            Drop(world, "stone", {-2.7f, 1.2f, 1.0f});
            Drop(world, "stone", {3.3f, 1.2f, 1.0f});
            Drop(world, "stone", {2.7f, 1.2f, 1.0f});
            world.Seconds(0.5f);
            ASSERT_TRUE(world.Shown(kCombo));
            float back = BackWallFace(world);
            // The back wall, or the middle of the board for the third place.
            float z = x == 1.0f ? 1.0f : back - 0.9f;
            Drop(world, "keep", {x - 0.85f, 0.9f, z});
            Drop(world, "keep", {x + 0.85f, 0.9f, z});
            ASSERT_TRUE(world.RunUntil([&] { return FindCastle(world) != nullptr; }, 3.0f));
            auto* level = world.FindComponent<LevelManager>();
            ASSERT_TRUE(level);
            EXPECT_FALSE(world.Shown(kCombo)) << "no combo over the show";
            // The show, and a little beyond the count.
            int frames = 0, counted = -1;
            for (; frames < 150 && (counted < 0 || frames < counted + 50); ++frames, world.Frame()) {
                if (counted < 0 && level->currentWinPieces > 0) counted = frames;
                GameObject* castle = FindCastle(world);
                ASSERT_TRUE(castle);
                Disc d = DiscOf(world, *castle);
                EXPECT_GE(d.centre.x - d.radius, 0.0f) << "frame " << frames;
                EXPECT_LE(d.centre.x + d.radius, static_cast<float>(screen.x)) << "frame " << frames;
                EXPECT_GE(d.centre.y - d.radius, 0.0f) << "frame " << frames;
                EXPECT_LE(d.centre.y + d.radius, static_cast<float>(screen.y)) << "frame " << frames;
                if (d.radius < 1.0f) continue;  // not grown yet: nothing to cover
                for (Label* label : world.FindComponents<Label>()) {
                    if (label->alpha() <= 0.0f || label->text().empty()) continue;
                    auto* rect = dynamic_cast<RectTransform*>(&label->transform());
                    if (!rect) continue;
                    auto corners = rect->GetWorldCorners();
                    glm::vec2 min(corners[0]), max(corners[2]);
                    EXPECT_FALSE(DiscOverlapsRect(d, min, max))
                        << "\"" << label->text() << "\" over the Castle at frame " << frames << ": disc ("
                        << d.centre.x << ", " << d.centre.y << ") r " << d.radius << ", label " << min.x
                        << "," << min.y << " .. " << max.x << "," << max.y;
                }
            }
            EXPECT_GE(counted, 0) << "the show ended in time";
        }
    }
}

// The win's confetti, while it lasts: most of the paper is on the screen under the top bar, over the board
// the player is looking at, rather than behind the HUD or off the screen.
TEST(WinShow, TheWinConfettiFallsInViewUnderTheTopBar) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        GameWorld world;
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        world.engine.SetScreenSize(screen.x, screen.y);
        world.Frame();
        Drop(world, "keep", {-0.85f, 0.9f, 3.0f});
        Drop(world, "keep", {0.85f, 0.9f, 3.0f});
        ASSERT_TRUE(world.RunUntil([&] { return world.Find("Confetti(Clone)") != nullptr; }, 10.0f));
        GameObject* bar = world.Find("Canvas/HUD/TopBar");
        ASSERT_TRUE(bar);
        float underBar = static_cast<RectTransform&>(bar->transform()).GetWorldCorners()[0].y;
        int seen = 0, inView = 0;
        for (int frame = 0; frame < 150 && world.Find("Confetti(Clone)");
             frame += 5, world.Seconds(5 * GameWorld::kStep))
            for (ParticleEmitter* emitter :
                 world.Find("Confetti(Clone)")->GetComponentsInChildren<ParticleEmitter>())
                for (const Particle& p : emitter->particles()) {
                    ++seen;
                    auto at = world.ScreenOf(p.position);
                    if (at && at->x >= 0 && at->x <= static_cast<float>(screen.x) && at->y >= 0 &&
                        at->y <= underBar)
                        ++inView;
                }
        ASSERT_GT(seen, 500) << "the confetti burst";
        EXPECT_GE(static_cast<float>(inView) / static_cast<float>(seen), 0.8f)
            << inView << " of " << seen << " pieces of paper in view under the top bar";
    }
}

}  // namespace
}  // namespace fl::test
