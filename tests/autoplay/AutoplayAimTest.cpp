// The bot's throw model and choices, on boards built in code (no engine: the model is plain geometry).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "autoplay/AutoplayAim.h"

namespace fl {
namespace {

PieceView Piece(uint64_t id, int rank, glm::vec3 at, float radius = 0.35f) {
    PieceView p;
    p.id = id;
    p.rank = rank;
    p.tier = "Tier" + std::to_string(rank);
    p.position = at;
    p.radius = radius;
    return p;
}

ThrowModel NoSlide() {
    ThrowModel m;
    m.slideFreeSpeed = 1e9f;
    return m;
}

TEST(AutoplayAim, ThePullTowardAPointLandsOnItAndFarOrBackwardPointsHaveNone) {
    ThrowModel model = NoSlide();
    BoardBounds bounds;
    for (glm::vec3 target : {glm::vec3(0, 0.35f, 2), glm::vec3(-3, 0.35f, 5), glm::vec3(2.5f, 0.35f, -2)}) {
        auto pull = PullToward(model, target);
        ASSERT_TRUE(pull) << target.x << " " << target.z;
        EXPECT_LE(pull->z, 0.0f);
        ThrowOutcome o = PredictThrow(model, bounds, *pull, {});
        EXPECT_TRUE(o.landed);
        EXPECT_LT(glm::length(o.end - target), 0.15f) << target.x << " " << target.z;
    }
    EXPECT_FALSE(PullToward(model, {0, 0.35f, 40}));   // beyond maxStretch
    EXPECT_FALSE(PullToward(model, {0, 0.35f, -12}));  // behind the slingshot
    EXPECT_FALSE(PullToward(model, {0, 5.0f, 2}));     // above the drag plane
}

TEST(AutoplayAim, AThrowTouchesTheFirstPieceInItsWayAndAFastLandingSkidsOn) {
    ThrowModel model;
    BoardBounds bounds;
    glm::vec3 straight(0, 0, -1.3f);  // lands near z = 1.8 at 13 units per second
    ThrowOutcome open = PredictThrow(model, bounds, straight, {});
    EXPECT_TRUE(open.landed);
    EXPECT_GT(open.end.z, 4.0f);  // skidded a few units past the landing point

    std::vector<PieceView> board = {Piece(1, 0, {0, 0.35f, 6}), Piece(2, 0, {0, 0.35f, 4})};
    EXPECT_EQ(PredictThrow(model, bounds, straight, board).touches, 2u);  // the nearer one hides the other

    ThrowOutcome wall = PredictThrow(model, bounds, glm::vec3(0, 0, -2), {});
    EXPECT_FALSE(wall.touches);
    EXPECT_LE(wall.end.z, bounds.maxZ - model.radius + 1e-4f);
}

// A model no throw could have (read from a piece the physics cannot fly) is answered at once: before, a mass
// of 0 stepped its path by 0 s forever, and --max-minutes, checked between frames, never came.
TEST(AutoplayAim, ImpossibleModelsAreAnsweredWithoutEndlessSteps) {
    struct Case {
        const char* what;
        void (*spoil)(ThrowModel&);
    };
    const Case cases[] = {
        {"mass 0", [](ThrowModel& m) { m.mass = 0.0f; }},
        {"negative mass", [](ThrowModel& m) { m.mass = -3.0f; }},
        {"a mass near 0", [](ThrowModel& m) { m.mass = 1e-30f; }},
        {"no force", [](ThrowModel& m) { m.shootForce = 0.0f; }},
        {"a stretch of 1e30", [](ThrowModel& m) { m.maxStretch = 1e30f; }},
    };
    BoardBounds bounds;
    std::vector<PieceView> board = {Piece(1, 0, {0, 0.35f, 4})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThrowModel model;
        c.spoil(model);
        ThrowOutcome o = PredictThrow(model, bounds, glm::vec3(0, 0, -1.3f), board);
        EXPECT_TRUE(std::isfinite(o.end.x) && std::isfinite(o.end.z));
        ChooseThrow(model, bounds, 0, board);  // returns
    }
}

TEST(AutoplayAim, TheChoiceMergesWhenItCanAndNeverRestsInTheDangerStrip) {
    ThrowModel model;
    BoardBounds bounds;
    // A same-tier piece in the open is hit rather than any other piece or place.
    std::vector<PieceView> board = {Piece(1, 1, {-2, 0.45f, 3}, 0.45f), Piece(2, 0, {2, 0.35f, 4})};
    auto choice = ChooseThrow(model, bounds, 0, board);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->targetId, 2u);
    EXPECT_EQ(choice->outcome.touches, 2u);

    // Nothing of its tier: it comes to rest behind the strip, beside the one piece there is.
    choice = ChooseThrow(model, bounds, 0, {Piece(1, 1, {1, 0.45f, 5}, 0.45f)});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->targetId, 0u);
    EXPECT_GT(choice->outcome.end.z, bounds.dangerMaxZ + 0.5f);
    EXPECT_LT(glm::length(choice->outcome.end - glm::vec3(1, 0.45f, 5)), 2.5f);

    // Two pieces of a tier that is never thrown, nearly touching on the line of fire: knock one into the
    // other.
    std::vector<PieceView> towers = {Piece(1, 3, {0, 0.7f, 3}, 0.7f), Piece(2, 3, {0, 0.7f, 4.6f}, 0.7f)};
    choice = ChooseThrow(model, bounds, 0, towers);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->outcome.touches, 1u);
}

Obstacle Rock(glm::vec3 centre, float radius) {
    Obstacle o;
    o.a = o.b = centre;
    o.radius = radius;
    return o;
}

Obstacle Box(glm::vec3 centre, glm::vec3 half) {
    Obstacle o;
    o.box = true;
    o.centre = centre;
    o.halfExtents = half;
    return o;
}

TEST(AutoplayAim, ObstaclesBlockFromTheSideCarryFromAboveAndTheFloorAndWallsOnlyGraze) {
    ThrowModel model = NoSlide();
    BoardBounds bounds;
    // The board itself as colliders: a path inside the bounds rolls on the floor and skims the walls.
    bounds.obstacles = {Box({0, -0.5f, -1.25f}, {5, 0.5f, 10.25f}),
                        Box({-4.75f, 3.25f, -1.25f}, {0.25f, 3.25f, 10.25f}),
                        Box({0, 3.25f, 8.75f}, {5, 3.25f, 0.25f})};
    glm::vec3 target(0, 0.35f, 2);
    glm::vec3 pull = *PullToward(model, target);
    ThrowOutcome clear = PredictThrow(model, bounds, pull, {});
    EXPECT_FALSE(clear.blocked);
    EXPECT_LT(glm::length(clear.end - target), 0.15f);

    // A boulder in the way: met from the side, and the piece behind it is not reached.
    bounds.obstacles.push_back(Rock({0, 0.1f, 1.3f}, 1.1f));
    ThrowOutcome rock = PredictThrow(model, bounds, pull, {Piece(1, 0, target)});
    EXPECT_TRUE(rock.blocked);
    EXPECT_EQ(rock.touches, 0u);
    EXPECT_LT(rock.end.z, 1.3f);

    // A flat terrace under the landing point is landed on, at its height.
    bounds.obstacles.back() = Box({0, 0.5f, 2}, {4.5f, 0.5f, 1.5f});
    ThrowOutcome terrace = PredictThrow(model, bounds, pull, {});
    EXPECT_FALSE(terrace.blocked);
    EXPECT_TRUE(terrace.landed);
    EXPECT_NEAR(terrace.end.y, 1.35f, 0.1f);
}

TEST(AutoplayAim, TheChoiceBanksAroundAnObstacleToReachAPartner) {
    ThrowModel model;
    BoardBounds bounds;
    // A partner straight behind a boulder, another off to the side in the open.
    bounds.obstacles = {Rock({0, 0.1f, 1.5f}, 1.1f)};
    std::vector<PieceView> board = {Piece(1, 0, {0, 0.35f, 4}), Piece(2, 0, {-2.5f, 0.35f, 3})};
    auto choice = ChooseThrow(model, bounds, 0, board);
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->outcome.blocked);
    EXPECT_NE(choice->targetId, 0u);
    // Without the partner in the open, no throw through the boulder is taken for a merge.
    auto alone = ChooseThrow(model, bounds, 0, {board[0]});
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->outcome.blocked);
}

TEST(AutoplayAim, TheHammerRescuesFromTheStripFirstThenFromTheTopThenClearsALonePiece) {
    BoardBounds bounds;
    std::vector<PieceView> board = {Piece(1, 0, {0, 0.35f, 3}), Piece(2, 0, {1, 0.35f, 3}),
                                    Piece(3, 2, {0, 6.5f, 5}, 0.55f), Piece(4, 1, {0, 0.45f, -5}, 0.45f)};
    EXPECT_EQ(ChooseSmashTarget(bounds, board, 7.0f, true)->id, 4u);
    board.pop_back();
    EXPECT_EQ(ChooseSmashTarget(bounds, board, 7.0f, true)->id, 3u);
    board.pop_back();
    EXPECT_FALSE(ChooseSmashTarget(bounds, board, 7.0f, true));
    board.push_back(Piece(5, 1, {-2, 0.45f, 4}, 0.45f));
    EXPECT_EQ(ChooseSmashTarget(bounds, board, 7.0f, false)->id, 5u);  // the stones have each other
}

}  // namespace
}  // namespace fl
