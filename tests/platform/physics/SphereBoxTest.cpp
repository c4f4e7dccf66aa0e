// Spheres against boxes use Bullet's dedicated sphere-box test rather than its general convex search; these
// are the cases where the two could differ: which of the two Bullet sees first, centres inside the box, and
// the box's edges and corners.
#include <glm/geometric.hpp>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

TEST(PhysicsSphereBox, ASphereRestsOnABoxAndSeesTheSameContactWhicheverWasMadeFirst) {
    for (bool floorFirst : {true, false}) {
        SCOPED_TRACE(floorFirst ? "floor first" : "ball first");
        Engine e;
        PhysicsWorld& w = e.AddService<PhysicsWorld>();
        auto floor = [&] {
            GameObject* go = e.CreateObject("Floor");
            go->transform().SetPosition({0, -0.5f, 0});
            go->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        };
        // Bullet orders a pair by when its objects joined the world: a step between the two decides it.
        auto step = [&] {
            for (int64_t s = e.time().physicsStepCount; e.time().physicsStepCount == s;)
                e.Frame(kFrame);
        };
        if (floorFirst) {
            floor();
            step();
        }
        GameObject* ballObject = e.CreateObject("Ball");
        ballObject->transform().SetPosition({0, 1, 0});
        ballObject->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* ball = ballObject->AddComponent<Rigidbody>();
        Collision seen;
        ballObject->AddComponent<EventLog>()->onContact = [&](const Collision& c) { seen = c; };
        if (!floorFirst) {
            step();
            floor();
        }
        for (int i = 0; i < 180; ++i)
            e.Frame(kFrame);
        ASSERT_EQ(seen.contacts.size(), 1u);
        EXPECT_NEAR(seen.contacts[0].normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(seen.contacts[0].point.y, 0.0f, 0.05f);
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
        EXPECT_EQ(w.awakeBodyCount(), 0u);
    }
}

TEST_F(PhysicsTest, SphereOverlappingABoxLeavesItThroughTheNearestSurface) {
    // A static 2 x 2 x 2 box at the origin; each sphere (radius 0.5, no gravity) starts overlapping it.
    struct Case {
        const char* what;
        glm::vec3 start;
        glm::vec3 nearest;  // the point of the box nearest to where the sphere must end up
        glm::vec3 away;     // the direction it must leave in
    };
    const float d = 1 / std::sqrt(2.0f), t = 1 / std::sqrt(3.0f);
    const Case cases[] = {
        {"centre inside, near the top", {0.1f, 0.8f, -0.2f}, {0.1f, 1, -0.2f}, {0, 1, 0}},
        {"centre inside, near a side", {-0.7f, 0.2f, 0.1f}, {-1, 0.2f, 0.1f}, {-1, 0, 0}},
        {"centre inside, near the bottom", {0.3f, -0.9f, 0.3f}, {0.3f, -1, 0.3f}, {0, -1, 0}},
        {"over a face", {0.5f, 1.3f, 0}, {0.5f, 1, 0}, {0, 1, 0}},
        {"over an edge", {1.2f, 1.2f, 0}, {1, 1, 0}, {d, d, 0}},
        {"over a corner", {1.15f, -1.15f, 1.15f}, {1, -1, 1}, {t, -t, t}},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        z += 10;  // each case far from the others, with a box of its own
        Box("Block", {0, 0, z}, {2, 2, 2});
        Rigidbody* ball = Ball("Ball", c.start + glm::vec3(0, 0, z), 0.5f);
        ball->SetUseGravity(false);
        ball->SetFreezeRotation(true);
        RunSeconds(1);
        glm::vec3 p = ball->transform().position() - glm::vec3(0, 0, z);
        glm::vec3 out = p - c.nearest;
        EXPECT_GT(glm::length(out), 0.5f - 0.02f) << "still inside";
        EXPECT_GT(glm::dot(glm::normalize(out), c.away), 0.99f) << "left the wrong way";
    }
}

}  // namespace
}  // namespace fl::test
