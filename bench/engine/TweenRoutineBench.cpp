// One frame with 1,000 running tweens and 1,000 routines suspended in WaitForSeconds(1000).
// Target: under 100 us for both together (release build). The split figures show which side costs what.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace fl::bench {
namespace {

class Sleeper : public Component {
  public:
    // Waits again when the 1000 s are up: a long run of the benchmark passes more game time than that.
    Routine Sleep() {
        for (;;)
            co_await WaitForSeconds(1000.0f);
    }
};

// Endless loops, so the tweens are still running however long the benchmark goes.
void AddTweens(Engine& engine, int count) {
    engine.AddService<TweenManager>();
    for (int i = 0; i < count; ++i) {
        Transform& t = engine.CreateObject("Tweened")->transform();
        MoveTo(t, glm::vec3(static_cast<float>(i), 1.0f, 0.0f), 1.0f).SetEase(Ease::InOutSine).SetLoops(-1);
    }
}

void AddRoutines(Engine& engine, int count) {
    Sleeper* s = engine.CreateObject("Sleepers")->AddComponent<Sleeper>();
    for (int i = 0; i < count; ++i)
        s->StartRoutine(s->Sleep());
}

void Measure(benchmark::State& state, Engine& engine) {
    engine.Frame(1.0f / 60);
    for (auto _ : state)
        engine.Frame(1.0f / 60);
    TweenManager* tweens = engine.GetService<TweenManager>();
    state.counters["tweens"] = static_cast<double>(tweens ? tweens->activeCount() : 0);
    state.counters["routines"] = static_cast<double>(engine.routines().count());
}

void BM_FrameWithTweensAndRoutines(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    AddTweens(engine, 1000);
    AddRoutines(engine, 1000);
    Measure(state, engine);
}
BENCHMARK(BM_FrameWithTweensAndRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    AddTweens(engine, 1000);
    Measure(state, engine);
}
BENCHMARK(BM_FrameWithTweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSuspendedRoutines(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    AddRoutines(engine, 1000);
    Measure(state, engine);
}
BENCHMARK(BM_FrameWithSuspendedRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fl::bench
