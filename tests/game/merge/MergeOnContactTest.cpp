// The merge rule with real physics: which pieces merge, where the new one appears, the three branches of
// the merge sequence with their timing, the stuck check and the removal of pieces below the board.
#include <algorithm>

#include <glm/geometric.hpp>

#include "MergeTestWorld.h"
#include "flow/GameBoundary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"

namespace fl::test {
namespace {

// A routine resumes in the first frame after its wait ends, so an end is seen up to two frames late.
constexpr float kSlack = 2.5f * GameWorld::kStep;

TEST(TierNameTest, DropsEveryCloneMarkAndTrimsBothEnds) {
    struct Case {
        const char* name;
        const char* tier;
    };
    for (Case c : {Case{"Pebble", "Pebble"}, Case{"Pebble(Clone)", "Pebble"},
                   Case{"Pebble(Clone)(Clone)", "Pebble"}, Case{" \tPebble (Clone)\n", "Pebble"},
                   Case{"Peb(Clone)ble", "Pebble"}, Case{"Big Pebble", "Big Pebble"}, Case{"(Clone)", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeOnContact::TierName(c.name), c.tier);
    }
}

using MergeOnContactTest = MergeWorld;

TEST_F(MergeOnContactTest, SameTierNamesMergeIgnoringCloneMarksAndWhiteSpaceButNotLetterCase) {
    struct Case {
        const char* a;
        const char* b;
        bool merge;
    };
    const Case cases[] = {{"Pebble(Clone)", "  Pebble  ", true},
                          {"Pebble (Clone)(Clone)", "\tPebble", true},
                          {"pebble(Clone)", "Pebble(Clone)", false},
                          {"Pebble(Clone)", "Pebbles(Clone)", false}};
    std::vector<std::pair<Ref<MergeOnContact>, Ref<MergeOnContact>>> pairs;
    float x = 0;
    for (const Case& c : cases) {
        pairs.emplace_back(Piece("pebble", {x - 0.45f, 3, 0}, false, c.a),
                           Piece("pebble", {x + 0.45f, 3, 0}, false, c.b));
        x += 5;
    }
    world.Frames(5);
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].a) + " / " + cases[i].b);
        auto& [a, b] = pairs[i];
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->hasMerged, cases[i].merge);
        EXPECT_EQ(b->hasMerged, cases[i].merge);
    }
    world.Seconds(0.5f);
    EXPECT_EQ(Tier("Stone").size(), 2u);
}

TEST_F(MergeOnContactTest, AContactStartedWhilePausedIsNotReconsideredUntilANewOne) {
    Ref<MergeOnContact> below = Piece("pebble", {0, 0.5f, 0}, true);
    world.Seconds(0.3f);
    GameManager::IsPaused = true;
    // Lands on the other and stays balanced on it: one contact that goes on.
    Ref<MergeOnContact> above = Piece("pebble", {0, 1.6f, 0}, true);
    world.Seconds(0.5f);
    GameManager::IsPaused = false;
    world.Seconds(0.5f);
    ASSERT_TRUE(below && above);
    EXPECT_FALSE(below->hasMerged || above->hasMerged);
    EXPECT_GT(above->transform().position().y, 1.4f);  // still resting on it

    above->transform().SetPosition({0, 3, 0});
    UntilClaimed(above);
    EXPECT_TRUE(below->hasMerged);
}

TEST_F(MergeOnContactTest, ThreePiecesTouchingInOneStepGiveOneMerge) {
    // A triangle of side 0.9: every pair overlaps at once.
    Ref<MergeOnContact> a = Piece("pebble", {0, 3, 0});
    Ref<MergeOnContact> b = Piece("pebble", {0.9f, 3, 0});
    Ref<MergeOnContact> c = Piece("pebble", {0.45f, 3, 0.78f});
    world.Seconds(1.0f);
    EXPECT_EQ(Tier("Stone").size(), 1u);
    std::vector<MergeOnContact*> left = Tier("Pebble");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]->hasMerged);
}

TEST_F(MergeOnContactTest, TheNewPieceAppearsAtTheMidpointNotWhereTheyTouched) {
    // A small and a large piece of one tier: they touch near the small one, far from the midpoint.
    Ref<MergeOnContact> small = Piece("pebble", {0, 3, 0});
    Ref<MergeOnContact> large = Piece("pebble", {1.9f, 3, 0});
    large->transform().SetLocalScale(glm::vec3(3.0f));
    UntilClaimed(small);
    // Both are held in place from the claim on.
    glm::vec3 mid = (small->transform().position() + large->transform().position()) * 0.5f;
    EXPECT_NEAR(mid.x, 0.95f, 0.05f);
    std::vector<MergeOnContact*> stones = Tier("Stone");
    ASSERT_EQ(stones.size(), 1u);
    glm::vec3 at = stones[0]->transform().position();
    EXPECT_LT(glm::length(at - mid), 1e-4f);
    EXPECT_GT(glm::dot(stones[0]->transform().rotation(), MergeOnContact::SpawnRotation), 0.9999f);

    GameObject* puff = world.Find("Puff(Clone)");
    ASSERT_NE(puff, nullptr);
    EXPECT_LT(glm::length(puff->transform().position() - (mid + glm::vec3(0, 0.5f, 0))), 1e-4f);
    EXPECT_EQ(puff->transform().localScale(), glm::vec3(1.5f));
    world.Seconds(2.1f);
    EXPECT_EQ(world.Find("Puff(Clone)"), nullptr);
}

TEST_F(MergeOnContactTest, TheNewPieceGrowsInThenPhysicsTakesItAndItsColliderReturnsAStepLater) {
    auto [a, b] = Pair("pebble", 0.9f);
    double merged = UntilClaimed(a);
    EXPECT_TRUE(b->hasMerged);
    EXPECT_FALSE(a->myCollider->enabled());
    EXPECT_TRUE(a->rb->isKinematic());
    std::vector<MergeOnContact*> stones = Tier("Stone");
    ASSERT_EQ(stones.size(), 1u);
    Ref<MergeOnContact> stone = stones[0];
    Ref<Rigidbody> body = stone->GetComponent<Rigidbody>();
    Ref<Collider> collider = stone->GetComponent<Collider>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(collider->enabled());
    EXPECT_LT(stone->transform().localScale().x, 1.0f);  // from zero, one frame of its grow-in so far

    world.Frames(6);  // 0.1 s: growing, still held
    EXPECT_GT(stone->transform().localScale().x, 0.1f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(a && b);

    ASSERT_TRUE(world.RunUntil([&] { return !body->isKinematic(); }, 1.0f));
    EXPECT_NEAR(Now() - merged, 0.2 + 0.02, kSlack);  // popInDuration and one physics step
    EXPECT_TRUE(body->useGravity());
    EXPECT_TRUE(body->freezeRotation());
    EXPECT_EQ(stone->transform().localScale(), glm::vec3(1.5f));
    EXPECT_FALSE(a || b);  // removed at the end of the hand-over frame
    EXPECT_FALSE(collider->enabled());

    int64_t handedOver = PhysicsSteps();
    ASSERT_TRUE(world.RunUntil([&] { return collider->enabled(); }, 0.5f));
    EXPECT_EQ(PhysicsSteps(), handedOver + 1);
    EXPECT_TRUE(stone->isCheckingForStuck);
    // It falls now, and lands on the floor.
    world.Seconds(2.0f);
    EXPECT_NEAR(stone->transform().position().y, 0.75f, 0.05f);
}

TEST_F(MergeOnContactTest, AWinPieceIsCountedAfterItsShowAndThePerformerGoesAfterTheHold) {
    auto [a, b] = Pair("stone", 1.4f);
    // Rests high enough to be judged stuck, were a display ever judged.
    a->finalRestingHeightOffset = b->finalRestingHeightOffset = 6.0f;
    double merged = UntilClaimed(a);
    // Pushed apart evenly before the claim, so their midpoint is where they were placed around.
    glm::vec3 mid(0, 3, 0);
    // The performer stays, hidden; the other is gone.
    ASSERT_NE(bool(a), bool(b));
    Ref<MergeOnContact> performer = a ? a : b;
    for (Renderer* r : performer->gameObject().GetComponentsInChildren<Renderer>(true))
        EXPECT_FALSE(r->enabled()) << r->gameObject().name();
    std::vector<MergeOnContact*> castles = Tier("Castle");
    ASSERT_EQ(castles.size(), 1u);
    Ref<MergeOnContact> castle = castles[0];

    world.Seconds(0.3f);
    EXPECT_NEAR(castle->transform().position().y, mid.y + 20 * 0.75f, 3.0f);  // on its way up
    ASSERT_TRUE(world.RunUntil([&] { return WinPieces() == 1; }, 3.0f));
    double counted = Now();
    EXPECT_NEAR(counted - merged, 1.3, kSlack);
    EXPECT_LT(glm::length(castle->transform().position() - (mid + glm::vec3(0, 6, 0))), 1e-3f);
    EXPECT_EQ(castle->transform().localScale(), glm::vec3(2.0f));
    EXPECT_GT(std::abs(glm::dot(castle->transform().rotation(), MergeOnContact::FinalPieceRotation)),
              0.9999f);

    ASSERT_TRUE(performer);
    ASSERT_TRUE(world.RunUntil([&] { return !performer; }, 1.0f));
    EXPECT_NEAR(Now() - counted, 0.35, kSlack);

    // A display for good: held, without collider, never judged stuck even when resting high.
    world.Seconds(7.0f);
    ASSERT_TRUE(castle);
    EXPECT_TRUE(castle->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(castle->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_EQ(WinPieces(), 1);
}

// Where the level's rules keep the top tier in play (an endless board), the new top-tier piece grows in and
// drops into play like any other, never merges again and counts no win; both pieces that made it go.
TEST_F(MergeOnContactTest, ATopTierPieceTheLevelKeepsInPlayIsAPieceNotAWin) {
    ASSERT_TRUE(LevelManager::Instance);
    LevelManager::Instance->topTierStaysInPlay = true;
    auto [a, b] = Pair("stone", 1.4f);
    UntilClaimed(a);
    ASSERT_TRUE(world.RunUntil([&] { return !a && !b; }, 1.0f));
    std::vector<MergeOnContact*> castles = Tier("Castle");
    ASSERT_EQ(castles.size(), 1u);
    Ref<MergeOnContact> castle = castles[0];
    world.Seconds(2.0f);
    ASSERT_TRUE(castle);
    EXPECT_TRUE(castle->hasMerged);
    EXPECT_FALSE(castle->rb->isKinematic());
    EXPECT_TRUE(castle->myCollider->enabled());
    EXPECT_EQ(castle->transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(WinPieces(), 0);
}

TEST_F(MergeOnContactTest, TopTierPiecesCountAWinAtOnceAndOnlyThePartnerGoes) {
    auto [a, b] = Pair("castle", 1.9f);
    double merged = UntilClaimed(a);
    glm::vec3 aAt = a->transform().position();
    glm::vec3 bAt = b->transform().position();
    EXPECT_EQ(WinPieces(), 1);
    EXPECT_TRUE(Tier("Castle").size() == 2u);
    ASSERT_TRUE(world.RunUntil([&] { return !a || !b; }, 1.0f));
    EXPECT_NEAR(Now() - merged, 0.1, kSlack);
    Ref<MergeOnContact> stays = a ? a : b;
    EXPECT_EQ(stays->transform().position(), a ? aAt : bAt);
    EXPECT_TRUE(stays->hasMerged);
    EXPECT_TRUE(stays->rb->isKinematic());
    EXPECT_FALSE(stays->rb->useGravity());
    EXPECT_FALSE(stays->myCollider->enabled());
    world.Seconds(1.0f);
    EXPECT_TRUE(stays);
    EXPECT_EQ(WinPieces(), 1);
}

// The rescue comes at the very end of each branch: the grow-in and one physics step, the show and the hold,
// or 0.1 s.
TEST_F(MergeOnContactTest, AFinishedMergeCancelsARunningCountdownAtTheEndOfItsSequence) {
    struct Case {
        const char* piece;
        float spacing;
        double end;
    };
    float x = 0;
    for (Case c : {Case{"pebble", 0.9f, 0.22}, Case{"stone", 1.4f, 1.65}, Case{"castle", 1.9f, 0.1}}) {
        SCOPED_TRACE(c.piece);
        ASSERT_TRUE(GameManager::Instance);
        GameManager::Instance->StartGameOverCountdown();
        ASSERT_TRUE(GameManager::IsGameOver);
        auto [a, b] = Pair(c.piece, c.spacing, {x, 3, 0});
        x += 10;
        double merged = UntilClaimed(a);
        ASSERT_TRUE(world.RunUntil([] { return !GameManager::IsGameOver; }, 3.0f));
        EXPECT_NEAR(Now() - merged, c.end, kSlack);
    }
}

TEST_F(MergeOnContactTest, ARestingPieceStartsTheCountdownOnlyStrictlyAboveTheThreshold) {
    auto held = [&](float height) {
        Ref<MergeOnContact> piece = Piece("pebble", {0, height, 0});
        piece->GetComponent<Rigidbody>()->SetIsKinematic(true);
        return piece;
    };
    Ref<MergeOnContact> exact = held(7.0f);
    world.Seconds(7.0f);
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_FALSE(exact->isCheckingForStuck);  // its only check is over

    double created = Now();
    held(7.01f);
    world.Seconds(5.4f);
    EXPECT_FALSE(GameManager::IsGameOver);
    ASSERT_TRUE(world.RunUntil([] { return GameManager::IsGameOver; }, 0.5f));
    EXPECT_NEAR(Now() - created, 0.5 + 5.0, 3 * kSlack);  // the settle delay, then stuckCheckDelay at rest
}

TEST_F(MergeOnContactTest, AMovingPieceIsTimedOnlyOnceAtRestAgain) {
    Ref<MergeOnContact> piece = Piece("pebble", {0, 8, 0});
    Ref<Rigidbody> body = piece->GetComponent<Rigidbody>();
    world.Seconds(3.0f);  // timing at rest, high up
    ASSERT_TRUE(piece->isCheckingForStuck);
    body->SetVelocity({0, 0, 1});
    world.Seconds(3.0f);  // 6 s in all, but moving for the last 3
    EXPECT_TRUE(piece->isCheckingForStuck);
    body->SetVelocity({0, 0, 0});
    world.Seconds(4.8f);
    EXPECT_FALSE(GameManager::IsGameOver);
    world.Seconds(0.4f);
    EXPECT_TRUE(GameManager::IsGameOver);
}

TEST_F(MergeOnContactTest, APieceBelowTheBoardIsRemovedAndLeavesTheZoneItWasIn) {
    // Off the edge of the floor: it falls and goes.
    Ref<MergeOnContact> faller = Piece("pebble", {30, 0, 0}, true);
    ASSERT_TRUE(world.RunUntil([&] { return !faller; }, 3.0f));
    std::vector<std::string> lines = world.log.Texts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("Piece Pebble(Clone) fell below the board (height -1");
    }));

    // In a danger zone, counted there, when its height falls under the limit.
    GameObject* zone = world.engine.CreateObject("Zone");
    zone->transform().SetPosition({0, 0.5f, 0});
    zone->AddComponent<BoxCollider>()->SetSize({3, 3, 3});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Ref<GameBoundary> boundary = zone->AddComponent<GameBoundary>();
    Ref<MergeOnContact> piece = Piece("pebble", {0, 0.5f, 0}, true);
    world.Seconds(0.5f);
    ASSERT_EQ(boundary->ballCount, 1);
    ASSERT_TRUE(GameManager::IsGameOver);
    piece->removeBelowHeight = 1.0f;
    world.Seconds(0.1f);
    EXPECT_FALSE(piece);
    EXPECT_EQ(boundary->ballCount, 0);
    EXPECT_FALSE(GameManager::IsGameOver);
}

}  // namespace
}  // namespace fl::test
