#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

ParticleEmitter* MakeEmitter(Engine& engine, const glm::vec3& at) {
    GameObject* go = engine.CreateObject("Effect");
    go->transform().SetPosition(at);
    auto* e = go->AddComponent<ParticleEmitter>();
    return e;
}

TEST(ParticleEmitter, BurstsOnEnableFallsAndDiesAfterItsLifetime) {
    Engine engine;
    GameObject* go = engine.CreateObject("Effect");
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
    for (int i = 0; i < 15; ++i)
        engine.Frame(kStep);
    ASSERT_EQ(e->particleCount(), 30);
    const Particle& p = e->particles().front();
    EXPECT_LT(p.position.y, 5 - 0.5f * 9.81f * 0.25f * 0.25f * 0.9f) << "fell under gravity";
    EXPECT_NEAR(e->ColorOf(p).a, 0.5f, 0.05f) << "halfway from opaque to clear";
    EXPECT_NEAR(e->SizeOf(p), (e->startSize + e->endSize) / 2, 0.01f);
    for (int i = 0; i < 16; ++i)
        engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 0);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(e->particleCount(), 0) << "plays on awake once";
}

TEST(ParticleEmitter, StandsStillWhenPausedUnlessOnRealTime) {
    Engine engine;
    ParticleEmitter* game = MakeEmitter(engine, {});
    ParticleEmitter* real = MakeEmitter(engine, {});
    real->unscaledTime = true;
    engine.time().timeScale = 0;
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
        EXPECT_GE(dir.y, std::cos(glm::radians(30.0f)) - 1e-4f);
        EXPECT_EQ(p.endColor.a, a->endColor.a);
        EXPECT_EQ(glm::vec3(p.endColor), glm::vec3(p.startColor)) << "palette colours keep their hue";
        reds += p.startColor.r == 1;
    }
    EXPECT_GT(reds, 50);
    EXPECT_LT(reds, 150);
}

TEST(ParticleEmitter, SteadyRateAndTheParticleCap) {
    Engine engine;
    auto* e = MakeEmitter(engine, {});
    e->Clear();
    e->emissionRate = 30;
    e->lifetime = 10;
    for (int i = 0; i < 60; ++i)
        engine.Frame(kStep);
    EXPECT_NEAR(e->particleCount(), 30, 1);
    e->Stop();
    e->maxParticles = 40;
    e->Emit(100);
    EXPECT_EQ(e->particleCount(), 40);
    engine.Frame(kStep);
    EXPECT_EQ(e->particleCount(), 40) << "stopped: no steady emission";
}

}  // namespace
}  // namespace fl::test
