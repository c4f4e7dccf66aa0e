#pragma once
// The autoplay bot: plays the real scenes from the splash on, through the pointer only, as a player would. It
// confirms the age prompt, presses Play, closes the objective panel, throws (AutoplayAim.h; through the
// first-throw guide, which takes no press), uses a power-up when it is stuck, answers the question before
// its rewarded ad with Watch, closes ads, and goes on after a win (Next) or a loss (Retry; Continue only
// when its settings say so, then the tap that plays on). Call BeforeFrame before
// each engine frame (it queues the pointer's frames and says whether to run the frame) and AfterFrame after
// it (it reads the log and the game's state). Runs repeat exactly for one seed on the fixed frame step.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "autoplay/AutoplayAim.h"
#include "autoplay/AutoplayReport.h"
#include "autoplay/AutoplayView.h"
#include "platform/app/AppHooks.h"
#include "platform/core/Log.h"

namespace fl {

class Engine;
class ScriptedInput;
struct RunOptions;

// Person: before each throw the bot thinks (1.5 to 3.5 s of game time after the piece is on the slingshot)
// and drags over a few tenths of a second, so that it meets a level's clock as a person would. Fast: it
// throws as soon as the board rests, with a drag of a few frames; for long runs that test the code, not the
// levels.
enum class AutoplayPace { Person, Fast };

struct AutoplaySettings {
    int levels = 10;                        // finished levels (won, lost or skipped) before the run ends
    double maxMinutes = 0.0;                // wall-clock cap on the run; 0: none
    int age = 30;                           // confirmed at the age prompt
    bool usePowerUps = true;                // Smash, Swap and Free Drop, free uses first, then coins
    bool takeContinue = false;              // a loss's rewarded Continue, when offered; otherwise Retry
    int skipAfterLosses = 3;                // Skip a level lost this many times in a row; 0: never
    double levelGameSecondsCap = 1200.0;    // a level that neither ends nor changes in this long is an error
    double endlessGameSecondsCap = 3600.0;  // an endless board not filled in this long stops the run
    bool verbose = false;                   // a line for every throw: where it was aimed and where it ended
    AutoplayPace pace = AutoplayPace::Person;
    uint32_t seed = 1;  // the person's pauses; the same seed, the same pauses
};

class AutoplayBot : public Autoplayer {
  public:
    AutoplayBot(Engine& engine, ScriptedInput& input, AutoplaySettings settings = {});
    ~AutoplayBot() override;
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // False when the run is over.
    bool BeforeFrame() override;
    void AfterFrame() override;
    // A frame threw: counted as an error; the run ends.
    void FrameFailed(const std::string& what) override;
    // Prints the last level (unfinished when cut short) and the totals line.
    void Finish() override;

    bool done() const { return done_; }
    const std::vector<LevelResult>& results() const { return results_; }
    int errors() const { return errors_; }
    int exitCode() const override { return errors_ > 0 ? 1 : 0; }

  private:
    enum class Phase { Idle, Throwing, Settling };

    void Observe();
    void Act();
    void ActInLevel(const LevelView& level);
    bool UsePowerUp(const LevelView& level);
    // Told to take a loss's Continue, it is on offer, and no ad has been refused for it.
    bool WantsContinue(const LevelView& level) const;
    void Throw(const LevelView& level);
    // Whether the piece on the slingshot has been thought about long enough to throw.
    bool Thought(const LevelView& level);
    // A number in [lo, hi) from the bot's own generator, so that the game's draws stay as they were.
    double Draw(double lo, double hi);
    void ReportThrow(const LevelView& level);
    // A press and release on a control that is on screen; a control clicked less than `retrySeconds` ago is
    // left to answer first.
    enum class Clicked { Yes, Waiting, No };
    Clicked Click(GameObject* object, float retrySeconds = 1.5f);
    void ClickAt(glm::vec2 screen);
    bool CloseAd();
    void BeginLevel(const LevelView& level);
    void EndLevel(LevelOutcome outcome);
    void Error(const std::string& what);
    void Print(const std::string& line) const;
    double gameTime() const;

    Engine& engine_;
    ScriptedInput& input_;
    AutoplaySettings settings_;
    AutoplayView view_;
    LogCapture log_;
    std::chrono::steady_clock::time_point started_;

    std::vector<LevelResult> results_;
    std::optional<LevelResult> level_;  // the level being played
    bool levelEnded_ = false;           // its outcome is recorded; waiting for the next scene
    uint64_t levelId_ = 0;              // the LevelManager of the level being played
    double levelStart_ = -1.0;  // game time of the first frame of play; -1 while the objective panel is up
    int lostInARow_ = 0;
    std::set<uint64_t> queuePieces_;  // every piece that was ever in a queue slot: not a merge's product
    std::set<uint64_t> seenPieces_;
    BoardBounds bounds_;  // the level's play area and its stage's obstacles

    Phase phase_ = Phase::Idle;
    double phaseSince_ = 0.0;
    double lastClick_ = -1e9;
    uint64_t lastClickTarget_ = 0;
    double lastPowerUp_ = -1e9;
    double noPieceSince_ = 0.0;
    bool wasDragging_ = false;
    uint32_t random_;
    uint64_t thinkingOf_ = 0;  // the piece on the slingshot the think time is for
    double throwAt_ = 0.0;     // game time when it is thrown
    uint64_t thrownId_ = 0;    // the last thrown piece, for the verbose report
    std::string thrownAim_;
    bool skipRequested_ = false;
    int continuePresses_ = 0;  // this attempt's presses of the game-over panel's Continue
    double skipPressed_ = 0.0;
    bool recovering_ = false;
    int ageTries_ = 0;
    double outsideSince_ = 0.0;  // real time when the run last was in a level (or began)  // a stuck level is
                                 // being left through the pause panel's Menu
    int errors_ = 0;
    bool done_ = false;
    bool finished_ = false;
};

// The bot for --autoplay (the composition root's autoplay hook): `settings` as its own flags left them
// (AutoplayFlags.h), on the run's seed.
std::unique_ptr<Autoplayer> MakeAutoplayBot(Engine& engine, ScriptedInput& input, AutoplaySettings settings,
                                            const RunOptions& options);

}  // namespace fl
