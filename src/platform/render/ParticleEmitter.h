#pragma once
// ParticleEmitter: bursts of small round particles for effects (a merge, a smash, confetti). Particles are
// emitted at the object's position into world space, fly out within a cone around the object's up axis
// (spreadAngle 180 sends them every way), fall under gravity, and fade from the start to the end colour and
// size over their life. They advance in game time, or in real time with unscaledTime on (an effect that
// plays while the game is paused).
//
// Each emitter draws from its own seeded generator, so effects never disturb the game's random sequence and
// a run repeats exactly. With a palette, each particle takes one of its colours in place of startColor and
// keeps that hue to the end (only endColor's alpha applies).
//
// Drag slows particles in the air (a burst that blooms and hangs, confetti that drifts down). Paper particles
// are flat, solid flakes in place of soft round sparks: each turns at its own rate (up to `spin` degrees a
// second either way) and flutters, narrowing as it turns edge-on.
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float angle = 0.0f;     // degrees, in the view plane
    float spinRate = 0.0f;  // degrees a second

    float life() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }  // 0 at birth, 1 at death
};

class ParticleEmitter : public Component {
  public:
    static void Describe(TypeBuilder<ParticleEmitter>& t);

    int burstCount = 24;
    bool playOnAwake = true;  // bursts when enabled the first time
    // How long after Play (or, with playOnAwake, after waking) the burst comes: an effect made and then moved
    // or scaled by whoever made it bursts from where it was put, and one can wait for its moment.
    float startDelay = 0.0f;
    float emissionRate = 0.0f;  // particles a second while playing, besides the burst
    float lifetime = 1.0f;
    float lifetimeJitter = 0.3f;  // fraction of the lifetime varied at random
    float speed = 3.0f;
    float speedJitter = 0.4f;
    float spreadAngle = 180.0f;  // degrees off the up axis
    float gravity = 1.0f;        // times the standard 9.81 downwards
    float drag = 0.0f;           // fraction of the speed lost per second, roughly (exponential)
    bool paper = false;
    float spin = 0.0f;  // degrees a second, the fastest a particle turns
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<glm::vec4> palette;
    float startSize = 0.2f;
    float endSize = 0.05f;
    bool unscaledTime = false;
    int maxParticles = 500;
    int seed = 1;

    // Emits a burst of burstCount and starts the steady emission: now, or startDelay seconds from now.
    void Play();
    void Stop() { playing_ = false; }
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances every particle by dt seconds (the frame calls it through Update).
    void Simulate(float dt);

    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ParticleEmitter() override;

  private:
    void PlayNow();
    float Jitter(float value, float fraction);

    std::vector<Particle> particles_;
    std::minstd_rand random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool burstDone_ = false;
    float delayLeft_ = 0.0f;  // seconds to the burst, while it waits
    float emitCarry_ = 0.0f;
};

}  // namespace fl
