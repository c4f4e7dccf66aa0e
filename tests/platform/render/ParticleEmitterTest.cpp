#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The object is already active when the component is added, so the emitter bursts with its default
// values before the caller can change a field.
ParticleEmitter* MakeEmitter(Engine& engine, const glm::vec3& at) {
    GameObject* go = engine.CreateObject("Effect");
    go->transform().SetPosition(at);
    auto* e = go->AddComponent<ParticleEmitter>();
    return e;
}

TEST(ParticleEmitter, BurstsOnEnableFallsAndDiesAfterItsLifetime) {
    Engine engine;
    GameObject* go = engine.CreateObject("Effect");
    // Kept inactive while the fields are set, so that the burst on activation uses 30 particles,
    // no jitter and no starting speed.
    go->SetActive(false);
    go->transform().SetPosition({0, 5, 0});
    auto* e = go->AddComponent<ParticleEmitter>();
    e->burstCount = 30;
    e->lifetime = 0.5f;
    e->lifetimeJitter = 0;
    e->speed = 0;
    e->speedJitter = 0;
    go->SetActive(true);
    EXPECT_EQ(e->particleCount(), 30);
    // Fifteen steps make 0.25 s, half of the 0.5 s lifetime, which is why colour and size are
    // expected midway.
    for (int i = 0; i < 15; ++i)
        engine.Frame(kStep);
    ASSERT_EQ(e->particleCount(), 30);
    const Particle& p = e->particles().front();
    // Free fall over 0.25 s is about 0.307; the factor 0.9 leaves a tenth for the error of
    // stepping, so y must be below about 4.72.
    EXPECT_LT(p.position.y, 5 - 0.5f * 9.81f * 0.25f * 0.25f * 0.9f) << "fell under gravity";
    EXPECT_NEAR(e->ColorOf(p).a, 0.5f, 0.05f) << "halfway from opaque to clear";
    EXPECT_NEAR(e->SizeOf(p), (e->startSize + e->endSize) / 2, 0.01f);
    // One step more than the remaining 15, so that rounding in the summed time can't leave a
    // particle just short of its end.
    for (int i = 0; i < 16; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 0);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(e->particleCount(), 0) << "plays on awake once";
}

TEST(ParticleEmitter, ADelayedBurstComesFromWhereTheEffectWasPutAfterItWasMade) {
    Engine engine;
    GameObject* go = engine.CreateObject("Effect");
    go->SetActive(false);
    auto* e = go->AddComponent<ParticleEmitter>();
    e->burstCount = 10;
    e->speed = 0;
    e->speedJitter = 0;
    e->gravity = 0;
    e->startDelay = 0.05f;
    go->SetActive(true);
    go->transform().SetPosition({3, 4, 5});  // placed by whoever made it, after it woke
    EXPECT_EQ(e->particleCount(), 0);
    for (int i = 0; i < 2; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 0) << "still waiting";
    engine.Frame(kStep);
    ASSERT_EQ(e->particleCount(), 10);
    EXPECT_EQ(e->particles().front().position, glm::vec3(3, 4, 5));
    go->SetActive(false);
    go->SetActive(true);
    for (int i = 0; i < 5; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 10) << "one burst";
    e->Play();  // played from code, it waits as well
    EXPECT_EQ(e->particleCount(), 10);
    for (int i = 0; i < 3; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 20);
}

TEST(ParticleEmitter, StandsStillWhenPausedUnlessOnRealTime) {
    Engine engine;
    ParticleEmitter* game = MakeEmitter(engine, {});
    ParticleEmitter* real = MakeEmitter(engine, {});
    real->unscaledTime = true;
    engine.time().timeScale = 0;
    // A copy, not a reference, so later frames can't change it. It serves for both emitters
    // because they start with the same particles at the same place.
    glm::vec3 before = game->particles()[0].position;
    for (int i = 0; i < 10; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(game->particles()[0].position, before);
    EXPECT_NE(real->particles()[0].position, before);
}

TEST(ParticleEmitter, SameSeedSameParticlesAndSpreadStaysInTheCone) {
    Engine engine;
    auto* a = MakeEmitter(engine, {});
    auto* b = MakeEmitter(engine, {});
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);

    a->Clear();
    a->spreadAngle = 30;
    a->palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    a->Emit(200);
    int reds = 0;
    for (const Particle& p : a->particles()) {
        glm::vec3 dir = glm::normalize(p.velocity);
        // For a unit vector, y is the cosine of the angle to the up axis, so 30 degrees or less
        // means y of at least 0.866.
        EXPECT_GE(dir.y, std::cos(glm::radians(30.0f)) - 1e-4f);
        EXPECT_EQ(p.endColor.a, a->endColor.a);
        EXPECT_EQ(glm::vec3(p.endColor), glm::vec3(p.startColor)) << "palette colours keep their hue";
        reds += p.startColor.r == 1;
    }
    // About 100 of the 200 should be red; the wide limits ask for a fair mix and not for an exact
    // split.
    EXPECT_GT(reds, 50);
    EXPECT_LT(reds, 150);
}

TEST(ParticleEmitter, SteadyRateAndTheParticleCap) {
    Engine engine;
    auto* e = MakeEmitter(engine, {});
    e->Clear();
    e->emissionRate = 30;
    // Longer than the one second simulated, so no particle dies and the count equals those
    // emitted: 60 steps x 1/60 s x 30 = 30.
    e->lifetime = 10;
    for (int i = 0; i < 60; ++i)
        engine.Frame(kStep);
    EXPECT_NEAR(e->particleCount(), 30, 1);
    e->Stop();
    e->maxParticles = 40;
    // About 30 are alive already, so this request is cut to the places left under the cap.
    e->Emit(100);
    EXPECT_EQ(e->particleCount(), 40);
    engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 40) << "stopped: no steady emission";
}

// Drag slows a particle in the air without turning it; paper turns each flake at its own rate within spin,
// and an emitter without spin makes the very particles it made before spin existed.
TEST(ParticleEmitter, DragSlowsAndPaperSpinsWithoutDisturbingOtherSequences) {
    Engine engine;
    ParticleEmitter* free = MakeEmitter(engine, {});
    ParticleEmitter* slowed = MakeEmitter(engine, {});
    for (ParticleEmitter* e : {free, slowed}) {
        // With no gravity, drag is the one thing that can make the two velocities differ, and the
        // long lifetime keeps the particles for the whole second.
        e->gravity = 0;
        e->lifetime = 10;
    }
    slowed->drag = 2;
    free->Play();
    slowed->Play();
    for (int i = 0; i < 60; ++i)
        engine.Frame(kStep);
    // Both emitters made the same sequence, so the last particle of one is the partner of the last
    // of the other.
    const Particle &f = free->particles().back(), &s = slowed->particles().back();
    // Drag 2 over one second scales the speed by e^-2, about 0.135.
    EXPECT_NEAR(glm::length(s.velocity), glm::length(f.velocity) * std::exp(-2.0f), 0.01f);
    EXPECT_NEAR(glm::dot(glm::normalize(s.velocity), glm::normalize(f.velocity)), 1.0f, 1e-4f);

    ParticleEmitter* paper = MakeEmitter(engine, {});
    paper->paper = true;
    paper->spin = 360;
    paper->Clear();  // its burst on enable came before it had spin
    paper->Play();
    std::vector<float> before;
    for (const Particle& p : paper->particles()) {
        EXPECT_LE(std::abs(p.spinRate), 360.0f);
        before.push_back(p.angle);
    }
    engine.Frame(kStep);
    bool turned = false;
    for (size_t i = 0; i < before.size(); ++i) {
        const Particle& p = paper->particles()[i];
        // A rate of 360 turns a particle by 6 in one step. Pairing by index holds because no
        // particle is added or removed in between.
        EXPECT_NEAR(p.angle, before[i] + p.spinRate * kStep, 1e-3f);
        turned = turned || p.spinRate != 0.0f;
    }
    EXPECT_TRUE(turned);
    EXPECT_NE(paper->particles()[0].spinRate, paper->particles()[1].spinRate) << "each at its own rate";
    EXPECT_EQ(free->particles().front().spinRate, 0.0f);
}

}  // namespace
}  // namespace fl::test
