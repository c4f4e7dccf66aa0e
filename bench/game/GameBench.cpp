/*
 * Builds a complete game on a scratch save folder, steps it at a fixed rate and times whole frames
 * as well as the phases inside them. The constructor wraps the engine's set-up between two probes
 * that share the game's phase totals, which grow until the caller resets them. Benchmarks load a
 * scene, start play and then fill the board, timing the frames that follow; the last two functions
 * turn the results into text.
 */
#include "GameBench.h"
#include "GameHooks.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "levels/LevelManager.h"
#include "platform/app/SetUp.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"

namespace fl::bench {

// Registered twice: before the engine's services (it starts the clock of a phase) and after them (it stops
// it).
class PhaseProbe : public EngineService {
  public:
    PhaseProbe(BenchGame& game, PhaseProbe* front) : game_(game), front_(front) {}
    void OnFixedStep(float) override { Mark(&PhaseTimes::physics); }
    void OnTweens() override { Mark(&PhaseTimes::tweens); }
    void OnLateFrame() override { Mark(&PhaseTimes::ui); }

  private:
    void Mark(double PhaseTimes::*phase) {
        // A null front_ marks the front probe, which only notes the time. The back probe reads
        // that note and adds the difference, so several fixed steps in one frame sum up.
        if (!front_) {
            started_ = Clock::now();
            return;
        }
        game_.phases_.*phase += std::chrono::duration<double>(Clock::now() - front_->started_).count();
    }
    BenchGame& game_;
    PhaseProbe* front_;
    Clock::time_point started_;
};

BenchGame::BenchGame(uint32_t seed)
    : engine(EngineSettings{seed}),
      saveDir_((std::filesystem::temp_directory_path() / ("flingdom-bench-" + std::to_string(getpid())))
                   .string()) {
    Log::SetConsoleEnabled(false);
    // Process ids get reused, so a folder left by an earlier run could otherwise supply old
    // settings.
    std::filesystem::remove_all(saveDir_);
    engine.MakeCurrent();
    PhaseProbe& front = engine.AddService<PhaseProbe>(*this, nullptr);
    AppSettings app;
    app.seed = seed;
    app.saveDir = saveDir_;
    app.dataDir = std::string(FL_SOURCE_DIR) + "/data";
    Status s = SetUpEngine(engine, app, GameHooks());
    if (!s.ok()) std::fprintf(stderr, "bench: set-up: %s\n", s.message().c_str());
    engine.AddService<PhaseProbe>(*this, &front);
}

BenchGame::~BenchGame() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(saveDir_, ec);
}

bool BenchGame::LoadScene(int index) {
    Status s = engine.LoadSceneNow(index);
    if (!s.ok()) {
        std::fprintf(stderr, "bench: scene %d: %s\n", index, s.message().c_str());
        return false;
    }
    Frame();
    return true;
}

double BenchGame::Frame() {
    Clock::time_point start = Clock::now();
    engine.Frame(kStep);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BenchGame::StartPlay() {
    if (LevelManager::Instance) LevelManager::Instance->CloseObjectivePanel();
    Frame();
}

Ref<GameObject> BenchGame::Spawn(const std::string& templateName, const glm::vec3& at,
                                 const std::string& rename) {
    Ref<GameObject> prototype;
    DataLoader* loader = engine.GetService<DataLoader>();
    // A missing loader or template gives an empty Ref, which FillBoard stores as it is, so callers
    // must test each entry.
    if (!loader || !loader->GetTemplate(templateName, prototype).ok() || !prototype) return {};
    GameObject* piece = engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0));
    // Without a rename, pieces of one template keep matching names, which the merge in Spikes
    // needs.
    if (!rename.empty()) piece->SetName(rename);
    return piece;
}

std::vector<Ref<GameObject>> BenchGame::FillBoard(int count) {
    static const char* tiers[] = {"pieces/stone", "pieces/hut", "pieces/house"};
    std::vector<Ref<GameObject>> pieces;
    std::mt19937 random(7);
    // Layers of a 9 x 11 grid over x in [-4, 4], z in [-2.5, 7.5]: behind the danger strip, under the stuck
    // height once they have come down.
    for (int i = 0; i < count; ++i) {
        // For i = 250, layer is 2 and cell 52, giving x = 3, y = 2.9 and z = 2.5.
        int layer = i / 99, cell = i % 99;
        glm::vec3 at(-4.0f + static_cast<float>(cell % 9), 0.6f + 1.15f * static_cast<float>(layer),
                     -2.5f + static_cast<float>(cell / 9));
        // The fixed seed makes the mix of tiers the same in each run.
        pieces.push_back(Spawn(tiers[random() % 3], at, "Bench piece " + std::to_string(i)));
    }
    return pieces;
}

std::string Ms(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f ms", seconds * 1e3);
    return buf;
}

void PrintRows(const std::string& title, const std::vector<Row>& rows) {
    std::printf("\n%s\n", title.c_str());
    for (const Row& r : rows)
        std::printf("  %-58s %-26s %-14s %s\n", r.figure.c_str(), r.value.c_str(), r.target.c_str(),
                    r.command.c_str());
    // Shows this table before the next, possibly long, section starts, even when stdout is a pipe.
    std::fflush(stdout);
}

}  // namespace fl::bench
