// Frame-loop overhead: one Engine::Frame(1/60) with 1,000 live components whose Update does trivial work.
// Target: under 50 us a frame (release build).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl::bench {
namespace {

class Ticker : public Component {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.CreateObject("Ticker")->AddComponent<Ticker>();
    engine.Frame(1.0f / 60);  // Start runs once, outside the measurement
    for (auto _ : state)
        engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    for (auto _ : state)
        engine.Frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fl::bench

BENCHMARK_MAIN();
