#pragma once
// A launch scene for the launching tests, written as designer data into a data folder of the test's own: a
// camera looking down at the slingshot, a game manager, a move counter, a floor, the slingshot with its fork
// tips at (-1, 1, 0) and (1, 1, 0) (rest point (0, 1, 0), forward +z), the spawn point at (0, 1, -0.3), the
// display point at (3, 1, -1) turned 30 degrees, and the queue. Pieces are spheres of two launchable tiers,
// "Red" (merging into "Big") and "Blue", each with an aim line on a child. Real physics, the scripted
// pointer and a log capture, on the fixed frame step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "../support/GameWorld.h"
#include "flow/GameManager.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "levels/MoveManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

namespace fl::test {

struct LaunchScene {
    std::string prefabs = R"(["@templates/red"])";
    bool displayPoint = true;
    std::string slingshotRotation = "[0, 0, 0]";
    std::string collisionMask = R"(["Default"])";
    std::string more;  // extra root objects: ", {...}"
    uint32_t seed = 1;
};

class LaunchWorld : public ::testing::Test {
  public:
    static constexpr glm::vec3 kRest{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 kSpawn{0.0f, 1.0f, -0.3f};
    static constexpr glm::vec3 kDisplay{3.0f, 1.0f, -1.0f};

    // Writes the data folder and loads the scene (its first frame has run).
    void Load(const LaunchScene& scene = {}) {
        std::filesystem::create_directories(data_.path() / "scenes");
        std::filesystem::create_directories(data_.path() / "templates");
        Write("templates/red.json", Piece("Red", 0.4f, R"(, "nextPrefab": "@templates/big")"));
        Write("templates/blue.json", Piece("Blue", 0.4f, ""));
        Write("templates/big.json", Piece("Big", 0.6f, ""));
        Write("scenes/index.json", R"({"scenes": [{"name": "Level", "path": "scenes/level.json"}]})");
        Write("scenes/level.json", Scene(scene));
        world_ = std::make_unique<GameWorld>(
            GameWorldSettings{.dataDir = data_.path().string(), .seed = scene.seed});
        ASSERT_TRUE(world_->LoadScene(0));
        ASSERT_TRUE(GameManager::Instance);
        ASSERT_TRUE(MoveManager::Instance);
        MoveManager::Instance->InitializeMoves(10);
    }

    GameWorld& world() { return *world_; }
    BallSpawner& spawner() { return *world_->FindComponent<BallSpawner>(); }
    SlingshotNoRigidbody& sling() { return *world_->FindComponent<SlingshotNoRigidbody>(); }
    GameObject* current() { return spawner().currentBallInstance.get(); }
    GameObject* next() { return spawner().nextBallInstance.get(); }
    double now() { return world_->engine.time().time; }

    // Press on the current piece, drag the pointer to `to` on the drag plane, and let go there.
    void Throw(const glm::vec3& to) {
        ASSERT_TRUE(current());
        ASSERT_TRUE(world_->PressWorld(current()->transform().position()));
        ASSERT_TRUE(sling().isDragging);
        ASSERT_TRUE(world_->MoveToWorld(to));
        world_->Release();
    }
    // Runs frames until the slingshot holds a piece again; the game time that took.
    double UntilRefilled(float maxSeconds = 5.0f) {
        double from = now();
        EXPECT_TRUE(world_->RunUntil([&] { return sling().ballRb.IsSet(); }, maxSeconds));
        return now() - from;
    }

  private:
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(data_.path() / path) << text;
    }

    static std::string Piece(const std::string& name, float radius, const std::string& mergeFields) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Rigidbody"},
            {"type": "SphereCollider", "radius": )" +
               std::to_string(radius) + R"(}, {"type": "MergeOnContact")" + mergeFields + R"(}],
            "children": [{"name": "Aim", "components": [{"type": "LineRenderer"}]}]})";
    }

    static std::string Scene(const LaunchScene& s) {
        std::string display = s.displayPoint ? R"("#display")" : "null";
        return R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 8, -8], "rotation": [45, 0, 0]},
           "components": [{"type": "Camera"}]},
          {"name": "Game", "components": [{"type": "GameManager", "gameOverPanel": "#over"}]},
          {"name": "GameOver", "id": "over", "active": false},
          {"name": "Moves", "components": [{"type": "MoveManager"}]},
          {"name": "Floor", "transform": {"position": [0, -0.5, 10], "scale": [40, 1, 40]},
           "components": [{"type": "BoxCollider"}]},
          {"name": "Slingshot", "id": "sling", "transform": {"rotation": )" +
               s.slingshotRotation + R"(},
           "components": [{"type": "LineRenderer"}, {"type": "SlingshotNoRigidbody", "anchorLeft": "#left",
             "anchorRight": "#right", "collisionMask": )" +
               s.collisionMask + R"(}],
           "children": [{"name": "Left", "id": "left", "transform": {"position": [-1, 1, 0]}},
                        {"name": "Right", "id": "right", "transform": {"position": [1, 1, 0]}}]},
          {"name": "Spawn", "id": "spawn", "transform": {"position": [0, 1, -0.3]}},
          {"name": "Display", "id": "display", "transform": {"position": [3, 1, -1], "rotation": [0, 30, 0]}},
          {"name": "Spawner", "components": [{"type": "BallSpawner", "spawnPoint": "#spawn",
            "nextBallDisplayPoint": )" +
               display + R"(, "ballPrefabs": )" + s.prefabs + R"(, "slingshotScript": "#sling"}]})" + s.more +
               "]}";
    }

    TempFolder data_{"fl-launch"};  // declared first: it outlives the world that reads it
    std::unique_ptr<GameWorld> world_;
};

}  // namespace fl::test
