// A pile of pieces in a play-area box, as the game builds it: spheres of mixed sizes with frozen rotation.
// The pile must come to rest and sleep within twenty seconds, with no piece sunk into another or out of the
// box, and stay exactly where it fell asleep.
#include <glm/geometric.hpp>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"

namespace fl::test {
namespace {

TEST_F(PhysicsTest, APileOfSpheresInABoxComesToRestAndSleepsWithoutSinking) {
    constexpr float kHalf = 3;  // inner half width of the box
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Left", {-kHalf - 0.5f, 10, 0}, {1, 20, 2 * kHalf});
    Box("Right", {kHalf + 0.5f, 10, 0}, {1, 20, 2 * kHalf});
    Box("Back", {0, 10, -kHalf - 0.5f}, {2 * kHalf, 20, 1});
    Box("Front", {0, 10, kHalf + 0.5f}, {2 * kHalf, 20, 1});
    struct Piece {
        Rigidbody* body;
        float radius;
    };
    std::vector<Piece> pile;
    for (int i = 0; i < 90; ++i) {
        int layer = i / 9, cell = i % 9;
        float r = Random::Range(0.4f, 0.9f);
        Rigidbody* rb = Ball("Piece",
                             {-2.0f + 2.0f * static_cast<float>(cell % 3) + Random::Range(-0.1f, 0.1f),
                              1.0f + 2.0f * static_cast<float>(layer),
                              -2.0f + 2.0f * static_cast<float>(cell / 3) + Random::Range(-0.1f, 0.1f)},
                             r);
        rb->SetFreezeRotation(true);
        rb->gameObject().GetComponent<Collider>()->SetMaterial({0.45f, 0.05f});
        pile.push_back({rb, r});
    }

    RunSeconds(20);
    EXPECT_EQ(world.awakeBodyCount(), 0u);
    float deepest = 0;
    for (size_t i = 0; i < pile.size(); ++i) {
        glm::vec3 p = pile[i].body->transform().position();
        float r = pile[i].radius;
        EXPECT_GT(p.y, r - 0.05f);
        EXPECT_LT(std::abs(p.x), kHalf - r + 0.05f);
        EXPECT_LT(std::abs(p.z), kHalf - r + 0.05f);
        for (size_t j = i + 1; j < pile.size(); ++j) {
            float gap = glm::distance(p, pile[j].body->transform().position()) - r - pile[j].radius;
            deepest = std::min(deepest, gap);
        }
    }
    EXPECT_GT(deepest, -0.06f);

    std::vector<glm::vec3> asleep;
    for (const Piece& piece : pile)
        asleep.push_back(piece.body->transform().position());
    RunSeconds(2);
    for (size_t i = 0; i < pile.size(); ++i)
        EXPECT_EQ(pile[i].body->transform().position(), asleep[i]);
}

}  // namespace
}  // namespace fl::test
