#pragma once
// What the composition root hands the runner: the product's name where a person sees it, the component types
// beyond the platform's, clips made once for the whole process, its own flags and the player that --autoplay
// starts. The runner itself knows no game; a run without hooks is the bare platform (the tests' demo runner
// is one).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace fl {

class ClipMaker;
class Engine;
class ScriptedInput;
class TypeRegistry;
struct RunOptions;

// A player driving the run from outside its frames through the scripted pointer, as a person would.
class Autoplayer {
  public:
    virtual ~Autoplayer() = default;
    // Before each frame: false when the run is over.
    virtual bool BeforeFrame() = 0;
    virtual void AfterFrame() = 0;
    // A frame threw; the run ends.
    virtual void FrameFailed(const std::string& what) = 0;
    // The run is over: the last words.
    virtual void Finish() = 0;
    virtual int exitCode() const = 0;
};

// Who the runner is to a person: the program's name that its messages and --help's usage line begin with,
// the window's title, --help's first line, and the name of the per-user folder that keeps the stored
// settings.
struct AppIdentity {
    std::string program = "runner";
    std::string title = "Runner";
    std::string about = "Runs scenes of the platform, headless or in a window.";
    std::string saveFolder = "Runner";
};

struct AppHooks {
    AppIdentity identity;
    // Registers more component types after the platform's, before any scene loads.
    std::function<void(TypeRegistry&)> registerTypes;
    // Makers of clips shared by every engine of the process; each outlives every engine.
    std::vector<const ClipMaker*> clipMakers;
    // Flags of the composition root's own (its player's among them), added to the runner's before --help
    // lists them; `autoplay` is the --autoplay flag, for those that mean nothing without it. Each keeps its
    // value wherever the hook chose (the player that `autoplay` makes reads its own there).
    std::function<void(CLI::App& flags, CLI::Option& autoplay)> addFlags;
    // The player for --autoplay; without it --autoplay is refused.
    std::function<std::unique_ptr<Autoplayer>(Engine&, ScriptedInput&, const RunOptions&)> autoplay;
    // The player's stored choice of the renderer's tier, read when the window opens (after the stored
    // settings and the first scene); --quality overrides it. Without it: Auto.
    std::function<QualityChoice()> qualityChoice;
};

}  // namespace fl
