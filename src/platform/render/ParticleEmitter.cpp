#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"

namespace fl {
namespace {
constexpr float kGravity = 9.81f;
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.Field("burstCount", &ParticleEmitter::burstCount)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("startDelay", &ParticleEmitter::startDelay)
        .Field("emissionRate", &ParticleEmitter::emissionRate)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("lifetimeJitter", &ParticleEmitter::lifetimeJitter)
        .Field("speed", &ParticleEmitter::speed)
        .Field("speedJitter", &ParticleEmitter::speedJitter)
        .Field("spreadAngle", &ParticleEmitter::spreadAngle)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("drag", &ParticleEmitter::drag)
        .Field("paper", &ParticleEmitter::paper)
        .Field("spin", &ParticleEmitter::spin)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("palette", &ParticleEmitter::palette)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("unscaledTime", &ParticleEmitter::unscaledTime)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("seed", &ParticleEmitter::seed)
        .View("particleCount", [](const ParticleEmitter& e) { return e.particleCount(); });
}

void ParticleEmitter::OnEnable() {
    LiveList<ParticleEmitter>::Add(this);
    // Play sets burstDone_, so enabling again, or enabling after an explicit Play, does not burst
    // a second time.
    if (playOnAwake && !burstDone_) Play();
}
void ParticleEmitter::OnDisable() {
    LiveList<ParticleEmitter>::Remove(this);
}
ParticleEmitter::~ParticleEmitter() {
    LiveList<ParticleEmitter>::Remove(this);
}

void ParticleEmitter::Play() {
    if (startDelay > 0.0f) {
        burstDone_ = true;  // waiting counts: enabled again, it does not burst twice
        delayLeft_ = startDelay;
        return;
    }
    PlayNow();
}

void ParticleEmitter::PlayNow() {
    delayLeft_ = 0.0f;
    burstDone_ = true;
    playing_ = true;
    Emit(burstCount);
}

// A value of 3 with fraction 0.4 gives 1.8 to 4.2. It draws even when the fraction is 0, so
// turning jitter off does not shift the sequence.
float ParticleEmitter::Jitter(float value, float fraction) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    return value * (1.0f + fraction * u(random_));
}

void ParticleEmitter::Emit(int count) {
    // Seeding waits until the first Emit so that a seed set after construction counts; later
    // changes to seed have no effect.
    if (!seeded_) {
        random_.seed(static_cast<uint32_t>(seed) * 2654435761u + 1u);
        seeded_ = true;
    }
    const Transform& t = transform();
    glm::vec3 origin = t.position();
    glm::quat rotation = t.rotation();
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    // Taken once before the loop, since particleCount() grows with each push. With 490 of 500
    // alive, a burst of 24 adds 10.
    int room = std::max(0, maxParticles - particleCount());
    for (int i = 0; i < std::min(count, room); ++i) {
        // Uniform over the spherical cap: cos(theta) uniform in [cos(spread), 1].
        float cosTheta = 1.0f - u01(random_) * (1.0f - cosSpread);
        // Rounding can take the difference just below zero, where the square root would give NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = glm::two_pi<float>() * u01(random_);
        // The cone is built around local +Y, and the object's rotation then turns it into world
        // space.
        glm::vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = rotation * dir * Jitter(speed, speedJitter);
        // A jitter of 1 or more can give a zero or negative lifetime, hence the floor.
        p.lifetime = std::max(0.01f, Jitter(lifetime, lifetimeJitter));
        p.startColor = startColor;
        p.endColor = endColor;
        if (!palette.empty()) {
            std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
            glm::vec4 c = palette[pick(random_)];
            p.startColor = c;
            p.endColor = glm::vec4(glm::vec3(c), endColor.a);
        }
        // Drawn only when asked for, so that emitters without spin keep their sequence of particles.
        if (spin != 0.0f) {
            p.angle = 360.0f * u01(random_);
            p.spinRate = spin * (2.0f * u01(random_) - 1.0f);
        }
        particles_.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ <= 0.0f) PlayNow();
    }
    glm::vec3 fall(0.0f, -kGravity * gravity * dt, 0.0f);
    float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spinRate * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && emissionRate > 0.0f) {
        emitCarry_ += emissionRate * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleEmitter::Update() {
    const TimeState& time = engine().time();
    Simulate(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& p) const {
    float t = std::clamp(p.life(), 0.0f, 1.0f);
    return p.startColor + (p.endColor - p.startColor) * t;
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    float t = std::clamp(p.life(), 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

}  // namespace fl
