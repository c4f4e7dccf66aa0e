#pragma once
// The desktop front end: a window with a GLES 3 context, the renderer, SDL input and audio, and the frame
// loop driven by the display. The headless runner shares everything else; nothing in game code knows which
// runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/RenderQuality.h"

namespace fl {

class Engine;
class InputSource;
class StartupTrace;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title;  // the hooks' (AppIdentity)
    bool vsync = true;
    int64_t frames = -1;            // stop after this many frames (-1: until closed or quit)
    std::string screenshotPath;     // write a PNG of the last frame before closing
    InputSource* input = nullptr;   // drives the pointer instead of the mouse and touch (playtest scripts)
    StartupTrace* trace = nullptr;  // told of each start-up step and of the first frame shown
    // Frames run back to back for up to this long between two draws, only the last drawn (a scripted run on
    // a fixed step that need not wait for the display); 0: one frame a draw.
    double fastForwardSeconds = 0;
    // The renderer's tier: the player's choice, or with qualityFixed one that holds for the whole run.
    QualityChoice quality = QualityChoice::Auto;
    bool qualityFixed = false;
    // Time each drawing pass and the swap, and print their medians when the window closes (--pass-times).
    bool timePasses = false;
    // Frames no faster than this many seconds apart on the clock (a scripted run on a fixed step played as
    // a player sees and hears it); 0: as fast as they come.
    double paceSeconds = 0;
    // At most one frame shown per display refresh, however the swap behaves (FramePacer.h); off for a run
    // on a fixed step, which need not wait for the display. `reportPacing` prints how it went at the end.
    bool pace = true;
    bool reportPacing = false;
    // While minimised or hidden no frames run and the loop sleeps until an event (off in a browser, whose
    // page stops calling frames itself).
    bool sleepWhileHidden = true;
};

struct FrameHooks {
    // Called before each frame; returning false ends the run (a playtest script that finished).
    std::function<bool(Engine&)> beforeFrame;
    std::function<void(Engine&)> afterFrame;
    // The real-time step to advance by, given the measured one; scripts use a fixed step.
    std::function<float(float measured)> frameStep;
    // Asked while the window is hidden and no frames run: true ends the run (an interrupt).
    std::function<bool()> stopRequested;
};

// One run of the window a frame at a time, for a caller that owns the loop (the browser's main loop calls
// Frame once per animation frame). Open sets up what RunWindow describes; Frame runs one frame and says
// whether the run goes on; Close (or the destructor) takes everything back and gives the exit code.
class WindowRun {
  public:
    WindowRun(Engine& engine, const WindowOptions& options, const FrameHooks& hooks);
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    bool Open();   // false when the window or the renderer cannot start (logged)
    bool Frame();  // false once the run is over: then call Close
    int Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens the window, gives `engine` the GLES renderer (a RenderService, added if it has none), the audio
// device (when it has an AudioService) and SDL input, and runs frames until the window is closed, the game
// quits, or options.frames is reached; then takes them back. Returns the process exit code.
int RunWindow(Engine& engine, const WindowOptions& options, const FrameHooks& hooks);

// While a window runs: draws the current state again and writes it as a PNG. False (with the reason in
// `error`) when no window is open or the file cannot be written.
bool WriteWindowScreenshot(const std::string& path, std::string* error = nullptr);
// The same for where things lie on that picture (ScreenLayout.h), as a JSON file.
bool WriteWindowLayout(const std::string& path, std::string* error = nullptr);

}  // namespace fl
