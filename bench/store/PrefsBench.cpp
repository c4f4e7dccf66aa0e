// The frame thread's cost of one SetInt + Save on a real file (the game saves after every coin and level
// change).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "fl-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fl::PrefsSettings Settings() const {
        fl::PrefsSettings s;
        s.directory = path_.string();
        return s;
    }

  private:
    fs::path path_;
};

// Saves back to back: the syncer's checkpoints then overlap the next save, the worst case.
void BM_SetIntSave(benchmark::State& state) {
    fl::Log::SetConsoleEnabled(false);
    BenchDir dir;
    fl::PrefsStore store(dir.Settings());
    int coins = 0;
    for (auto _ : state) {
        store.SetInt("GAME_COINS_TOTAL", ++coins);
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_SetIntSave);

// One save every frame at 60 Hz, so the syncer has finished before the next one, as in play; only the save
// is timed.
void BM_SetIntSavePerFrame(benchmark::State& state) {
    fl::Log::SetConsoleEnabled(false);
    BenchDir dir;
    fl::PrefsStore store(dir.Settings());
    int coins = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        store.SetInt("GAME_COINS_TOTAL", ++coins);
        benchmark::DoNotOptimize(store.Save());
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}
BENCHMARK(BM_SetIntSavePerFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    fl::Log::SetConsoleEnabled(false);
    BenchDir dir;
    fl::PrefsStore store(dir.Settings());
    store.SetInt("GAME_COINS_TOTAL", 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetInt("GAME_COINS_TOTAL"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
