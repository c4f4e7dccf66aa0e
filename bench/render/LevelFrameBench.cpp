// CPU cost of building one frame of Level 1 as the game draws it: the real board, slingshot and danger line
// from the data folder, with 200 pieces of all six tiers made from their templates (each look as its data
// composes it) and a merge burst playing, drawn by the null back end. The pieces stand still (no physics
// step), so the figure is the renderer's share of a busy frame alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameHooks.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteCache.h"

namespace fl {
namespace {

struct Level {
    Engine engine{EngineSettings{.screenWidth = 1080, .screenHeight = 1920}};
    std::string saveDir =
        (std::filesystem::temp_directory_path() / ("flingdom-bench-render-" + std::to_string(getpid())))
            .string();
    FontCache fonts;
    SpriteCache sprites;
    FrameBuilder builder{fonts, sprites};
    RenderFrame frame;
    NullBackend backend;
    bool ok = false;

    Level() {
        Log::SetConsoleEnabled(false);
        engine.MakeCurrent();
        AppSettings app;
        app.saveDir = saveDir;
        app.dataDir = std::string(FL_SOURCE_DIR) + "/data";
        if (!SetUpEngine(engine, app, GameHooks()).ok()) return;
        if (!engine.LoadSceneNow(2).ok()) return;
        engine.Frame(1.0f / 60);
        DataLoader* loader = engine.GetService<DataLoader>();
        static const char* tiers[] = {"stone", "hut", "house", "tower", "keep", "castle"};
        const glm::quat upright = QuatFromEuler({-80, 0, 0});
        for (int i = 0; i < 200; ++i) {
            Ref<GameObject> prototype;
            if (!loader || !loader->GetTemplate(std::string("pieces/") + tiers[i % 6], prototype).ok() ||
                !prototype)
                return;
            int layer = i / 99, cell = i % 99;
            glm::vec3 at(-4.0f + static_cast<float>(cell % 9), 0.6f + 1.15f * static_cast<float>(layer),
                         -2.5f + static_cast<float>(cell / 9));
            engine.Instantiate(*prototype, at, upright)->SetName("Bench piece " + std::to_string(i));
        }
        Ref<GameObject> burst;
        if (!loader->GetTemplate("effects/merge_burst", burst).ok() || !burst) return;
        engine.Instantiate(*burst, {0, 1, 2}, glm::quat(1, 0, 0, 0));
        Build();
        ok = true;
    }
    ~Level() {
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
    void Build() {
        builder.Build(engine, frame);
        backend.Draw(frame);
    }
};

void BM_BuildFrame_Level200Pieces(benchmark::State& state) {
    Level level;
    if (!level.ok) {
        state.SkipWithError("Level 1 or a piece template did not load");
        return;
    }
    for (auto _ : state)
        level.Build();
    state.counters["meshRenderers"] = level.frame.stats.meshRenderers;
    state.counters["opaqueBatches"] = static_cast<double>(level.frame.opaque.size());
    state.counters["transparentBatches"] = static_cast<double>(level.frame.transparent.size());
    state.counters["shadowBatches"] = static_cast<double>(level.frame.shadowCasters.size());
}
BENCHMARK(BM_BuildFrame_Level200Pieces)->Unit(benchmark::kMicrosecond);

// The same at the Low tier: blob shadows under the pieces instead of shadow batches, the resting pieces with
// the background.
void BM_BuildFrame_Level200Pieces_Low(benchmark::State& state) {
    Level level;
    if (!level.ok) {
        state.SkipWithError("Level 1 or a piece template did not load");
        return;
    }
    level.frame.quality = RenderQuality::Low;
    for (auto _ : state)
        level.Build();
    state.counters["opaqueBatches"] = static_cast<double>(level.frame.opaque.size());
    state.counters["backgroundBatches"] = static_cast<double>(level.frame.background.size());
    state.counters["blobTriangles"] =
        static_cast<double>((level.frame.blobs.size() + level.frame.backgroundBlobs.size()) / 3);
}
BENCHMARK(BM_BuildFrame_Level200Pieces_Low)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fl
