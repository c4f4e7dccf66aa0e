// Cost of one physics step for a play-area box (8 x 20 x 8) holding N spheres of radius 0.4 to 1.0 with
// frozen rotation, as the game's pieces have: once the pile has settled (everything asleep); while 20 of the
// spheres are thrown up from the top of the pile every second (Bullet wakes a whole touching pile at once,
// so this is the cost of N awake bodies); and while 20 of them slide about on the floor outside the box,
// apart from the sleeping pile (the cost of 20 movers beside N - 20 sleepers).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fl {
namespace {

constexpr float kStep = 0.02f;

struct Pile {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
    std::vector<Rigidbody*> bodies;
    int settleSteps = 0;
    int64_t steps = 0;

    explicit Pile(int n) {
        Log::SetConsoleEnabled(false);
        engine = std::make_unique<Engine>(EngineSettings{42});
        world = &engine->AddService<PhysicsWorld>();
        auto box = [&](glm::vec3 p, glm::vec3 s) {
            GameObject* go = engine->CreateObject("Wall");
            go->transform().SetPosition(p);
            go->AddComponent<BoxCollider>()->SetSize(s);
        };
        // A wide floor: at N = 400 the pile overflows the walls, and what spills must land somewhere.
        box({0, -0.5f, 0}, {40, 1, 40});
        box({-4.5f, 10, 0}, {1, 20, 10});
        box({4.5f, 10, 0}, {1, 20, 10});
        box({0, 10, -4.5f}, {10, 20, 1});
        box({0, 10, 4.5f}, {10, 20, 1});
        // A grid of 16 per layer, 2.1 apart: no sphere starts inside another.
        for (int i = 0; i < n; ++i) {
            int layer = i / 16, cell = i % 16;
            glm::vec3 p{-3.0f + 2.0f * static_cast<float>(cell % 4), 1.2f + 2.1f * static_cast<float>(layer),
                        -3.0f + 2.0f * static_cast<float>(cell / 4)};
            p.x += Random::Range(-0.1f, 0.1f);
            p.z += Random::Range(-0.1f, 0.1f);
            GameObject* go = engine->CreateObject("Piece");
            go->transform().SetPosition(p);
            go->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.4f, 1.0f));
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetFreezeRotation(true);
            bodies.push_back(rb);
        }
        while (settleSteps < 6000 && (settleSteps < 50 || world->awakeBodyCount() > 0)) {
            Step();
            ++settleSteps;
        }
    }

    void Step() {
        world->OnFixedStep(kStep);
        ++steps;
    }

    // The last 20 spheres made are the top of the pile; throw them up once a second.
    void ThrowTwentyUp() {
        if (steps % 50 != 0) return;
        for (size_t i = bodies.size() - 20; i < bodies.size(); ++i)
            bodies[i]->AddForce({Random::Range(-2.0f, 2.0f), 6.0f, Random::Range(-2.0f, 2.0f)},
                                ForceMode::VelocityChange);
    }

    // The top 20 move to the floor beyond the wall at x = 5 and are pushed about once a second.
    void SlideTwentyApart() {
        if (!apart) {
            apart = true;
            for (size_t i = bodies.size() - 20, k = 0; i < bodies.size(); ++i, ++k)
                bodies[i]->transform().SetPosition({8.0f + 2.5f * static_cast<float>(k % 4), 1.0f,
                                                    -10.0f + 4.0f * static_cast<float>(k / 4)});
        }
        if (steps % 50 != 0) return;
        for (size_t i = bodies.size() - 20; i < bodies.size(); ++i)
            bodies[i]->SetVelocity({Random::Range(-3.0f, 3.0f), 0, Random::Range(-3.0f, 3.0f)});
    }
    bool apart = false;
};

Pile& PileOf(int n, int variant) {
    static std::map<std::pair<int, int>, std::unique_ptr<Pile>> piles;
    auto& p = piles[{n, variant}];
    if (!p) p = std::make_unique<Pile>(n);
    return *p;
}

void BM_SettledStep(benchmark::State& state) {
    Pile& pile = PileOf(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        pile.Step();
    state.counters["awake"] = static_cast<double>(pile.world->awakeBodyCount());
    state.counters["settleSteps"] = pile.settleSteps;
}

template <void (Pile::*Move)()>
void MovingStep(benchmark::State& state, int variant) {
    Pile& pile = PileOf(static_cast<int>(state.range(0)), variant);
    size_t awake = 0;
    int64_t n = 0;
    for (auto _ : state) {
        (pile.*Move)();
        pile.Step();
        awake += pile.world->awakeBodyCount();
        ++n;
    }
    state.counters["awake"] = n ? static_cast<double>(awake) / static_cast<double>(n) : 0.0;
}

void BM_TwentyThrownOntoThePile(benchmark::State& state) {
    MovingStep<&Pile::ThrowTwentyUp>(state, 1);
}
void BM_TwentyMovingApart(benchmark::State& state) {
    MovingStep<&Pile::SlideTwentyApart>(state, 2);
}

BENCHMARK(BM_SettledStep)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyThrownOntoThePile)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
// The first repetition includes the pile settling again after its top was taken away.
BENCHMARK(BM_TwentyMovingApart)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fl

BENCHMARK_MAIN();
