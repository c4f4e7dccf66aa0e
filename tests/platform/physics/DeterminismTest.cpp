/*
 * Runs a crowded physics scene twice from one seed and requires the same result down to the last
 * bit. RunPile builds the scene in its own engine, drawing positions, sizes and pushes from
 * Random, lets it run and returns the poses of the bodies that are left.
 */
#include <cstring>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"

namespace fl::test {
namespace {

// A pile of balls thrown into a box, with a merge-like rule that removes pairs on contact; returns every
// body's pose, bit for bit.
std::vector<float> RunPile(uint32_t seed) {
    Engine engine(EngineSettings{seed});
    engine.AddService<PhysicsWorld>();
    auto wall = [&](glm::vec3 p, glm::vec3 s) {
        GameObject* go = engine.CreateObject("Wall");
        go->transform().SetPosition(p);
        go->AddComponent<BoxCollider>()->SetSize(s);
    };
    // The floor's top is at y = 0 and the walls' inner faces are at 4 on each side, open above.
    wall({0, -0.5f, 0}, {8, 1, 8});
    wall({-4.5f, 5, 0}, {1, 10, 8});
    wall({4.5f, 5, 0}, {1, 10, 8});
    wall({0, 5, -4.5f}, {8, 10, 1});
    wall({0, 5, 4.5f}, {8, 10, 1});
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = engine.CreateObject(i % 3 == 0 ? "Red" : "Blue");
        // Braces evaluate their values from left to right, so the random draws come in a fixed
        // order. Function arguments would not promise that.
        go->transform().SetPosition(
            {Random::Range(-3.0f, 3.0f), Random::Range(1.0f, 8.0f), Random::Range(-3.0f, 3.0f)});
        go->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.3f, 0.6f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->AddForce({Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f)}, ForceMode::Impulse);
        auto* l = go->AddComponent<EventLog>();
        l->onContact = [&engine, go](const Collision& c) {
            // Only two reds remove each other; 14 of the 40 balls are red.
            if (!c.gameObject || c.gameObject->name() != "Red" || go->name() != "Red") return;
            engine.Destroy(go);
            engine.Destroy(c.gameObject.get());
        };
        balls.push_back(rb);
    }
    for (int i = 0; i < 300; ++i)
        engine.Frame(kFrame);
    std::vector<float> poses;
    // Asks the engine for the bodies still there, since pointers kept from the build may belong to
    // destroyed balls. Their order has to repeat as well for the runs to match.
    for (Rigidbody* rb : engine.FindObjectsOfType<Rigidbody>()) {
        glm::vec3 p = rb->transform().position();
        glm::quat q = rb->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
}

TEST(PhysicsDeterminism, TheSameSceneAndInputGiveBitIdenticalPoses) {
    std::vector<float> a = RunPile(7);
    std::vector<float> b = RunPile(7);
    ASSERT_EQ(a.size(), b.size());
    // Seven floats per body make 280 for all 40; one merged pair leaves at most 266.
    EXPECT_LT(a.size(), 40u * 7);  // some pairs merged away
    // Compares bytes, so even 0 and -0 would differ. The size check above has to stop the test
    // first, or this could read past the shorter vector.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Another seed must change the result; otherwise equal poses would prove little.
    EXPECT_NE(RunPile(8), a);
}

}  // namespace
}  // namespace fl::test
