#pragma once
// The game benchmark's shared parts: the whole game headless, set up as the flingdom binary sets it up, with
// clocks around the frame's phases; a level's board filled with pieces; and the figures' rows.
//
// Phase shares come from two probe services, one registered before the engine's own services and one after,
// so that within each phase the pair brackets the real work: the fixed steps' physics (the Bullet step and
// its contact callbacks, where the merge rule runs), the tweens (with their callbacks) and the UI's pointer
// dispatch. Everything else in the frame is the game's components, routines, delayed calls and the frame's
// own bookkeeping.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"

namespace fl::bench {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;

struct PhaseTimes {
    double physics = 0, tweens = 0, ui = 0;  // seconds
};

class PhaseProbe;

// One game: engine, services, game types, stored settings in a scratch folder.
class BenchGame {
  public:
    explicit BenchGame(uint32_t seed = 1);
    ~BenchGame();

    Engine engine;
    bool LoadScene(int index);  // at once, then one frame
    // One frame; its wall time in seconds.
    double Frame();
    const PhaseTimes& phases() const { return phases_; }
    void ResetPhases() { phases_ = {}; }

    // Closes the level's objective panel so play runs.
    void StartPlay();
    // `count` pieces of the launchable tiers over the board behind the danger strip, each named apart so that
    // none merges; returns them.
    std::vector<Ref<GameObject>> FillBoard(int count);
    Ref<GameObject> Spawn(const std::string& templateName, const glm::vec3& at,
                          const std::string& rename = "");

  private:
    friend class PhaseProbe;
    PhaseTimes phases_;
    std::string saveDir_;
};

struct Row {
    std::string figure;
    std::string value;
    std::string target;
    std::string command;
};
void PrintRows(const std::string& title, const std::vector<Row>& rows);
std::string Ms(double seconds);

std::vector<Row> FrameCost();
std::vector<Row> Spikes();
std::vector<Row> Startup();
// In a window (WindowBench.cpp); not part of the default run, which needs no display.
std::vector<Row> WindowFrames(QualityChoice quality, bool boardOnly, bool passTimes);
// The bot playing on the clock, paced to the display, then the screen at rest (PlayBench.cpp).
std::vector<Row> WindowPlay(QualityChoice quality);

}  // namespace fl::bench
