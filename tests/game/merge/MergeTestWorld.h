#pragma once
// The merge tests' world: the shared headless game over this folder's data (a bare board with a floor at
// height 0, a game manager and level rules that count win pieces; piece templates Pebble -> Stone -> Castle
// and the pulsing Relic), and pieces placed by the test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "../support/GameWorld.h"
#include "flow/GameManager.h"
#include "levels/LevelManager.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace fl::test {

class MergeWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = GameWorld::kStep;

    GameWorld world{GameWorldSettings{.dataDir = std::string(FL_SOURCE_DIR) + "/tests/game/merge/data"}};

    void SetUp() override {
        ASSERT_TRUE(world.LoadScene(0));
        ASSERT_FALSE(GameManager::IsPaused);
    }

    // A piece of the template `name` at `at`; floating (no gravity) unless asked, so pairs placed overlapping
    // touch in the first physics step and stay where they were put.
    Ref<MergeOnContact> Piece(const std::string& name, const glm::vec3& at, bool gravity = false,
                              const std::string& rename = "") {
        GameObject* piece = world.Spawn(name, at);
        if (!piece) return {};
        if (!rename.empty()) piece->SetName(rename);
        if (!gravity) piece->GetComponent<Rigidbody>()->SetUseGravity(false);
        return piece->GetComponent<MergeOnContact>();
    }
    // Two overlapping pieces side by side along x around `centre`, `spacing` apart.
    std::pair<Ref<MergeOnContact>, Ref<MergeOnContact>> Pair(const std::string& name, float spacing,
                                                             glm::vec3 centre = {0, 3, 0}) {
        glm::vec3 half(spacing / 2, 0, 0);
        return {Piece(name, centre - half), Piece(name, centre + half)};
    }

    // The pieces of one tier on the board.
    std::vector<MergeOnContact*> Tier(std::string_view tier) {
        std::vector<MergeOnContact*> out;
        for (MergeOnContact* piece : world.FindComponents<MergeOnContact>())
            if (MergeOnContact::TierName(piece->gameObject().name()) == tier) out.push_back(piece);
        return out;
    }

    double Now() const { return world.engine.time().time; }
    int64_t PhysicsSteps() const { return world.engine.time().physicsStepCount; }
    int WinPieces() const { return LevelManager::Instance ? LevelManager::Instance->currentWinPieces : -1; }

    // Runs until the piece is claimed by a merge; the game time it happened at.
    double UntilClaimed(const Ref<MergeOnContact>& piece) {
        EXPECT_TRUE(world.RunUntil([&] { return piece && piece->hasMerged; }, 2.0f));
        return Now();
    }
};

}  // namespace fl::test
