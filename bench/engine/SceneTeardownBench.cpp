// Unloading a scene of n plain objects, against building it. Target: linear in n, so the unload of 700,000
// objects costs about what their build does (release build; the BigO line should read N).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl::bench {
namespace {

void SetUpScenes(Engine& engine, int count) {
    engine.SetSceneList({{"Crowd", ""}, {"Empty", ""}},
                        [count](Engine&, const SceneEntry& entry, Scene& into) {
                            if (entry.name == "Crowd")
                                for (int i = 0; i < count; ++i)
                                    into.CreateDormant("Object", std::make_unique<Transform>(), nullptr);
                            return Status::Ok();
                        });
}

void BM_UnloadScene(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SetUpScenes(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        (void)engine.LoadSceneNow(0);
        state.ResumeTiming();
        (void)engine.LoadSceneNow(1);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnloadScene)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SetUpScenes(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        (void)engine.LoadSceneNow(0);
        state.PauseTiming();
        (void)engine.LoadSceneNow(1);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildScene)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fl::bench
