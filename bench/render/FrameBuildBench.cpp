// CPU cost of building one frame (culling, sorting, batching, lines, particles, UI layout and text) for a
// busy board: 200 pieces of 10 tiers, 50 labels, an aim line and an effect, drawn by the null back end.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

// One scene, built in full by the constructor and then redrawn by each Build call. The benchmarks
// change positions and texts through the pointers kept in labels and pieces, which belong to
// objects made by the engine, so they are usable only while this Board lives.
struct Board {
    Engine engine{EngineSettings{.screenWidth = 1080, .screenHeight = 1920}};
    std::vector<Label*> labels;
    std::vector<Transform*> pieces;
    FontCache fonts;
    SpriteCache sprites;
    // Members are initialised in declaration order, so fonts and sprites must stay above the
    // builder that takes them.
    FrameBuilder builder{fonts, sprites};
    // One frame object is reused for each build, so after a loop it holds the last frame's lists
    // and counts.
    RenderFrame frame;
    NullBackend backend;

    Board() {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 9, -12});
        cam->transform().SetRotation(QuatFromEuler({35, 0, 0}));
        cam->AddComponent<Camera>();
        engine.CreateObject("Sun")->AddComponent<Light>()->transform().SetRotation(
            QuatFromEuler({55, -30, 0}));
        std::vector<MaterialPtr> tiers;
        for (int i = 0; i < 10; ++i)
            tiers.push_back(std::make_shared<Material>(
                MaterialSettings{"Tier" + std::to_string(i), {0.1f * static_cast<float>(i), 0.5f, 0.8f, 1}}));
        for (int i = 0; i < 200; ++i) {
            GameObject* go = engine.CreateObject("Piece");
            // Columns 0.6 apart, 14 to a row, three layers high, then one step deeper every 42
            // pieces: i = 100 gives column 2, layer 7 % 3 = 1 and depth 2, which is (-2.8, 1, 2).
            go->transform().SetPosition({static_cast<float>(i % 14) * 0.6f - 4,
                                         static_cast<float>(i / 14 % 3), static_cast<float>(i / 42)});
            auto* r = go->AddComponent<MeshRenderer>();
            // Mesh and material both repeat every 10 pieces, so there are ten mesh and material
            // pairs with 20 pieces each; only the last tier is a cylinder.
            r->SetMesh(i % 10 == 9 ? "cylinder" : "sphere");
            r->SetSharedMaterial(tiers[static_cast<size_t>(i % 10)]);
            pieces.push_back(&go->transform());
        }
        auto* line = engine.CreateObject("Aim")->AddComponent<LineRenderer>();
        line->SetPositions({{0, 0, -4}, {0, 0.5f, -1}, {0, 0.8f, 2}});
        engine.CreateObject("Pop")->AddComponent<ParticleEmitter>()->burstCount = 40;

        GameObject* canvas = CreateUiObject(engine, "Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 50; ++i) {
            GameObject* panel = CreateUiObject(engine, "Panel", &canvas->transform());
            // The cast is unchecked: it relies on CreateUiObject giving its objects a
            // RectTransform.
            auto& rt = static_cast<RectTransform&>(panel->transform());
            rt.SetSizeDelta({500, 70});
            // Two columns of 25 rows, from -900 up to 900: i = 49 lands at (260, 24 * 75 - 900 =
            // 900). Steps of 520 and 75 leave gaps of 20 and 5 between panels of 500 by 70.
            rt.SetAnchoredPosition(
                {static_cast<float>(i % 2) * 520 - 260, static_cast<float>(i / 2) * 75 - 900});
            panel->AddComponent<Image>()->SetColor({0, 0, 0, 0.4f});
            GameObject* text = CreateUiObject(engine, "Label", &panel->transform());
            static_cast<RectTransform&>(text->transform()).SetSizeDelta({500, 70});
            Label* label = text->AddComponent<Label>();
            label->SetText("Coins <color=yellow>" + std::to_string(i * 37) + "</color> <b>Level</b> " +
                           std::to_string(i));
            label->SetFontSize(40);
            labels.push_back(label);
        }
        canvas->GetComponent<Canvas>()->UpdateLayout();
        Build();  // glyphs rasterised once, as the first frame on screen does
    }
    void Build() {
        builder.Build(engine, frame);
        backend.Draw(frame);
    }
};

// Call this after the timed loop: the figures describe the last frame built, not an average over
// the run.
void Report(benchmark::State& state, const Board& b) {
    state.counters["drawCalls"] = b.frame.stats.drawCalls;
    state.counters["meshBatches"] = static_cast<double>(b.frame.opaque.size());
    state.counters["culled"] = b.frame.stats.culled;
    state.counters["labels"] = b.frame.stats.labels;
}

// The usual frame: pieces move (physics), a timer label changes, the rest of the text is still.
void BM_BuildFrame_StillText(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    // Made before the loop, so neither the scene set-up nor the first build is timed.
    Board b;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // Moves 67 of the 200 pieces (0, 3, ... 198). The step is tiny so that the view hardly
        // changes: 10,000 frames lift a piece by about one unit.
        for (size_t i = 0; i < b.pieces.size(); i += 3)
            b.pieces[i]->SetPosition(b.pieces[i]->position() + glm::vec3(0, 0.0001f, 0));
        // The number differs from the previous frame's even at the wrap from 599 to 0, so this
        // label's text is new in each build.
        b.labels[0]->SetText("Time " + std::to_string(tick % 600));
        b.Build();
    }
    Report(state, b);
}
BENCHMARK(BM_BuildFrame_StillText)->Unit(benchmark::kMicrosecond);

// Every label's text changes every frame: the worst case for layout (its glyphs are all in the atlas).
void BM_BuildFrame_AllTextChanging(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Board b;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // Adding i gives the labels different numbers, and each number moves on by one per frame:
        // at tick 951 label 49 wraps from 999 to 0. The constructor's multiples of 37 already used
        // all ten digits.
        for (size_t i = 0; i < b.labels.size(); ++i)
            b.labels[i]->SetText("Coins <color=yellow>" +
                                 std::to_string((tick + static_cast<int>(i)) % 1000) +
                                 "</color> <b>Level</b> " + std::to_string(i));
        b.Build();
    }
    Report(state, b);
}
BENCHMARK(BM_BuildFrame_AllTextChanging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fl

BENCHMARK_MAIN();
