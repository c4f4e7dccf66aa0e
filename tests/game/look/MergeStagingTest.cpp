// Merge staging on the real Level 1 with real physics: at a merge the pair is drawn pulling together to the
// merge point before the new tier is drawn growing, while the pieces themselves keep the rule's poses and
// timings (the new piece handed to physics when its grow-in ends, as without the staging). A Castle's Keeps
// are drawn pulling in too, though the rule hides the one that performs the merge at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/support/GameWorld.h"
#include "look/MergeStaging.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Time.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace fl::test {
namespace {

class MergeStagingTest : public GameWorldTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        staging = world.FindComponent<MergeStaging>();
        ASSERT_TRUE(staging);
    }
    GameObject* Drop(const std::string& tier, const glm::vec3& at) {
        Ref<GameObject> prototype;
        EXPECT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("pieces/" + tier, prototype).ok());
        return prototype ? world.engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0)) : nullptr;
    }
    std::vector<GameObject*> Drawn(const std::string& tier) {
        std::vector<GameObject*> out;
        for (GameObject* go : world.engine.activeScene().GetRootGameObjects())
            if (go->name() == tier + "(Clone) (drawn)") out.push_back(go);
        return out;
    }
    static bool LookShown(GameObject& piece) {
        for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>())
            if (r->enabled()) return true;
        return false;
    }
    // The piece of the tier nearest `near` (the slingshot holds pieces too).
    GameObject* Find(const std::string& tier, const glm::vec3& near) {
        GameObject* found = nullptr;
        for (MergeOnContact* piece : world.FindComponents<MergeOnContact>())
            if (piece->gameObject().name() == tier + "(Clone)" &&
                (!found || glm::length(piece->transform().position() - near) <
                               glm::length(found->transform().position() - near)))
                found = &piece->gameObject();
        return found;
    }
    MergeStaging* staging = nullptr;
};

TEST_F(MergeStagingTest, ThePairIsDrawnPullingTogetherBeforeTheNewTierGrows) {
    Ref<GameObject> a = Drop("stone", {-0.3f, 1.2f, 2.0f});
    Ref<GameObject> b = Drop("stone", {0.3f, 1.2f, 2.0f});
    ASSERT_TRUE(world.RunUntil([&] { return staging->staging() > 0; }, 3.0f));
    ASSERT_TRUE(a && b);
    const glm::vec3 point = (a->transform().position() + b->transform().position()) * 0.5f;
    const glm::vec3 aAt = a->transform().position();
    GameObject* hut = Find("Hut", point);
    ASSERT_TRUE(hut);
    const float start = Time::time();
    EXPECT_FALSE(LookShown(*a));
    EXPECT_FALSE(LookShown(*b));
    EXPECT_FALSE(LookShown(*hut)) << "drawn by its copy meanwhile";

    float lastGap = 1e9f;
    bool grewAfterMeeting = false;
    while (Time::time() - start < 0.3f) {
        std::vector<GameObject*> pair = Drawn("Stone");
        std::vector<GameObject*> made = Drawn("Hut");
        const float grown = made.empty() || hut->transform().lossyScale().x <= 0.0f
                                ? -1.0f
                                : made[0]->transform().lossyScale().x / hut->transform().lossyScale().x;
        if (!pair.empty()) {
            ASSERT_EQ(pair.size(), 2u);
            float gap = glm::length(pair[0]->transform().position() - pair[1]->transform().position());
            EXPECT_LE(gap, lastGap + 1e-5f) << "the pair only closes in";
            lastGap = gap;
            EXPECT_LT(grown, 0.05f) << "the new tier waits until the pair has met";
        } else if (grown > 0.5f) {
            grewAfterMeeting = true;
        }
        if (a) {
            EXPECT_EQ(a->transform().position(), aAt) << "the piece itself stays where the rule holds it";
        }
        world.Frame();
    }
    EXPECT_LT(lastGap, 0.3f) << "the pair met at the merge point " << point.x;
    EXPECT_TRUE(grewAfterMeeting);
    EXPECT_TRUE(Drawn("Stone").empty());
    EXPECT_TRUE(Drawn("Hut").empty());
    EXPECT_EQ(staging->staging(), 0);
    EXPECT_TRUE(LookShown(*hut)) << "its own look is back";
    auto* body = hut->GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isKinematic()) << "handed to physics when its grow-in ended, as the rule says";
}

TEST_F(MergeStagingTest, TheKeepsAreDrawnPullingInToTheCastle) {
    Drop("keep", {-0.85f, 0.9f, 3.0f});
    Drop("keep", {0.85f, 0.9f, 3.0f});
    ASSERT_TRUE(world.RunUntil([&] { return staging->staging() > 0; }, 3.0f));
    EXPECT_EQ(Drawn("Keep").size(), 2u) << "the performer too, which the rule hid";
    GameObject* castle = Find("Castle", {0.0f, 0.9f, 3.0f});
    ASSERT_TRUE(castle);
    world.Seconds(0.05f);
    EXPECT_EQ(Drawn("Keep").size(), 2u) << "the partner, which the rule removed at once, still pulls in";
    std::vector<GameObject*> made = Drawn("Castle");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform().position(), castle->transform().position()) << "it follows the show";
    world.Seconds(0.3f);
    EXPECT_TRUE(Drawn("Keep").empty());
    EXPECT_TRUE(Drawn("Castle").empty());
    EXPECT_TRUE(LookShown(*castle));
}

TEST_F(MergeStagingTest, ALevelLeftDuringAMergeTakesTheCopiesAlong) {
    Drop("stone", {-0.3f, 1.2f, 2.0f});
    Drop("stone", {0.3f, 1.2f, 2.0f});
    ASSERT_TRUE(world.RunUntil([&] { return staging->staging() > 0; }, 3.0f));
    ASSERT_TRUE(world.LoadScene(2));  // Retry, say, in the middle of it
    world.Frames(20);
    EXPECT_TRUE(Drawn("Stone").empty());
    EXPECT_TRUE(Drawn("Hut").empty());
}

}  // namespace
}  // namespace fl::test
