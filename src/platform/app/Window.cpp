// The desktop runner: an SDL window with an OpenGL ES 3.0 context, the GLES renderer, SDL input and the audio
// device, and the frame loop paced by the display (vsync). Everything it adds to the engine is taken away
// again, in reverse, before the context and the window go, so the engine outlives the window safely.
#include "platform/app/Window.h"

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/FramePacer.h"
#include "platform/app/FrameStats.h"
#include "platform/app/ScreenLayout.h"
#include "platform/app/SetUp.h"
#include "platform/app/StartupTrace.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/input/SdlHaptics.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"

namespace fl {
namespace {

// The render service of the window that is open, for WriteWindowScreenshot.
RenderService* openWindowRenderer = nullptr;

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;

    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // All of SDL: quitting only video would leave its desktop-bus connection open.
        if (videoStarted) SDL_Quit();
    }

    bool StartVideo(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL video did not start: ") + SDL_GetError();
            return false;
        }
        videoStarted = true;
        return true;
    }

    bool Open(const WindowOptions& o, std::string& error) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // A plain framebuffer: the renderer smooths edges in a multisampled target of its own
        // (GlesBackend.h).
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        platform::KeepDrawableWithinGpu();
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        // A host that calls the frames paces them itself (a browser: by its animation frames).
        if (!platform::HostCallsFrames()) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        return true;
    }

    // The display mode's refresh rate; 0 when it is not known.
    double RefreshHz() const {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
        return mode.refresh_rate;
    }

    void Sizes(int& w, int& h, int& pw, int& ph) const {
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        platform::ClampToDrawingBuffer(pw, ph);
    }
};

bool Capture(RenderService& render, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!render.backend().ReadPixels(w, h, rgba)) {
        if (error) *error = "the screen could not be read";
        return false;
    }
    return WritePng(path, w, h, rgba, error);
}

// App lifecycle: leaving (focus lost, minimised, sent to the background) pauses, coming back resumes; so do
// losing the GPU context and getting it back. Each change is reported once.
class Lifecycle {
  public:
    explicit Lifecycle(Engine& engine) : engine_(engine) {}
    void SetGpuLost(bool lost) {
        gpuLost_ = lost;
        Set(left_);
    }
    void Handle(const SDL_Event& e) {
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) Set(true);
        if (e.type == SDL_APP_DIDENTERFOREGROUND) Set(false);
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:  // in a browser: the page hidden (another tab, the phone locked)
                Set(true);
                break;
            // Back: the sound goes on (the switches decide what plays); the game stays paused behind its
            // panel until the player resumes it.
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                Set(false);
                break;
            default:
                break;
        }
    }

  private:
    void Set(bool left) {
        left_ = left;
        bool paused = left || gpuLost_;
        if (paused == paused_) return;
        paused_ = paused;
        if (AudioService* audio = AudioService::Of(engine_)) audio->SetSuspended(paused);
        engine_.NotifyApplicationPause(paused);
    }
    Engine& engine_;
    bool left_ = false, gpuLost_ = false;
    bool paused_ = false;
};

// In a window a person closes the test ads with their close control; the headless viewer's timer is off
// while it is open and back once it closes.
class ManualAdClose {
  public:
    explicit ManualAdClose(Engine& engine) : ads_(AdsService::Of(engine)) {
        admob_ = std::exchange(ads_.admob().settings.autoCloseAfter, 0.0f);
        appodeal_ = std::exchange(ads_.appodeal().settings.autoCloseAfter, 0.0f);
    }
    ~ManualAdClose() {
        ads_.admob().settings.autoCloseAfter = admob_;
        ads_.appodeal().settings.autoCloseAfter = appodeal_;
    }
    ManualAdClose(const ManualAdClose&) = delete;
    ManualAdClose& operator=(const ManualAdClose&) = delete;

  private:
    AdsService& ads_;
    float admob_ = 0.0f, appodeal_ = 0.0f;
};

}  // namespace

bool WriteWindowScreenshot(const std::string& path, std::string* error) {
    if (!openWindowRenderer) {
        if (error) *error = "no window is open";
        return false;
    }
    openWindowRenderer->SetDrawing(true);
    openWindowRenderer->RedrawNext();
    openWindowRenderer->OnRender();
    // Drawn for the file, not shown: the next frame is drawn and swapped whatever it holds.
    openWindowRenderer->RedrawNext();
    return Capture(*openWindowRenderer, path, error);
}

bool WriteWindowLayout(const std::string& path, std::string* error) {
    if (!openWindowRenderer) {
        if (error) *error = "no window is open";
        return false;
    }
    // Built again with the labels recorded: the same state as a screenshot taken in this frame.
    openWindowRenderer->SetDrawing(true);
    openWindowRenderer->SetRecordingLabels(true);
    openWindowRenderer->RedrawNext();
    openWindowRenderer->OnRender();
    openWindowRenderer->SetRecordingLabels(false);
    openWindowRenderer->RedrawNext();
    std::ofstream file(path, std::ios::binary);
    file << ScreenLayoutJson(openWindowRenderer->engine(), openWindowRenderer->lastFrame()) << "\n";
    file.close();
    if (!file) {
        if (error) *error = "the file could not be written";
        return false;
    }
    return true;
}

// One run of the window, a frame at a time, so that a browser can call each frame from its own loop.
struct WindowRun::Impl {
    Impl(Engine& e, const WindowOptions& o, const FrameHooks& h)
        : engine(e), options(o), hooks(h), trace(o.trace ? *o.trace : noTrace) {}

    Engine& engine;
    WindowOptions options;
    FrameHooks hooks;
    StartupTrace noTrace;
    StartupTrace& trace;
    SdlWindow sdl;
    // Declared after `sdl`, so a device still opening is waited for and closed before SDL quits.
    AudioService* audio = nullptr;
    std::unique_ptr<AudioBackend> audioDevice;
    std::unique_ptr<platform::WorkerThread> audioOpening;  // joined first: it writes audioDevice
    RenderService* render = nullptr;
    std::optional<ManualAdClose> manualAdClose;
    Haptics* haptics = nullptr;  // given the device while the window runs
    SdlInput input;
    std::optional<Lifecycle> lifecycle;
    PassTable passTable;
    int code = 0;
    int64_t frames = 0;
    std::chrono::steady_clock::time_point last, paceStart;
    bool running = true;
    bool lastDrawn = false;  // the last frame run was drawn
    bool open = false;
    std::optional<FramePacer> pacer;
    bool hidden = false;  // minimised or hidden: no frames run, the loop waits for events
    // The GPU context was lost: frames run paused and draw nothing until it is back and the renderer made
    // again (`gpuBack`), at the start of the next frame.
    bool gpuLost = false, gpuBack = false;

    void HandleEvent(const SDL_Event& e);
    std::unique_ptr<RenderBackend> MakeRenderer(std::string& error) const;
    void GpuContextChanged(bool lost);
    void RemakeRenderer();
    bool WaitWhileHidden();
    void Show();

    void FitScreen() {
        int w, h, pw, ph;
        sdl.Sizes(w, h, pw, ph);
        input.SetScreen(w, h, pw, ph);
        engine.SetScreenSize(pw, ph);
    }
};

WindowRun::WindowRun(Engine& engine, const WindowOptions& options, const FrameHooks& hooks)
    : impl_(std::make_unique<Impl>(engine, options, hooks)) {}

WindowRun::~WindowRun() {
    if (impl_->open) Close();
}

bool WindowRun::Open() {
    Impl& m = *impl_;
    std::string error;
    if (!m.sdl.StartVideo(error)) {
        Log::Error("Window: " + error);
        return false;
    }
    m.trace.Mark("SDL video");
    m.audio = AudioService::Of(m.engine);
    // Without a sound card, finding that out takes SDL about 100 ms of probing drivers; it overlaps with
    // making the GL context. SDL's audio may start on another thread once video and events have started.
    if (m.audio)
        m.audioOpening =
            platform::WorkerThread::Start([&m](std::stop_token) { m.audioDevice = OpenSdlAudio(); });
    if (!m.sdl.Open(m.options, error)) {
        Log::Error("Window: " + error);
        return false;
    }
    m.trace.Mark("window and GL context");
    std::unique_ptr<RenderBackend> gles = m.MakeRenderer(error);
    if (!gles) {
        Log::Error("Window: the renderer did not start: " + error);
        return false;
    }
    m.trace.Mark("GLES renderer (shaders, shadow map)");
    m.render = m.engine.GetService<RenderService>();
    if (!m.render) {
        RenderSettings settings;
        settings.spriteFolder = DefaultDataDir() + "/sprites";
        m.render = &m.engine.AddService<RenderService>(m.engine, nullptr, std::move(settings));
    }
    m.render->SetBackend(std::move(gles));
    m.render->SetTimingBuild(m.options.timePasses);
    if (m.options.qualityFixed)
        m.render->FixQualityChoice(m.options.quality);
    else
        m.render->SetQualityChoice(m.options.quality);
    // Auto would otherwise spend its measurement's frames at High first, each a long stall in play.
    if (std::string name = GlRendererName(); IsSoftwareRendererName(name))
        m.render->StepAutoDown("a software GL renderer (" + name + ")");
    openWindowRenderer = m.render;
    m.open = true;
    m.trace.Mark("render service (fonts, sprites)");
    if (m.audioOpening) {
        m.audioOpening.reset();  // waits for it
        m.audio->SetBackend(std::move(m.audioDevice));
        m.trace.Mark("audio device (the wait for its thread)");
    } else {
        // No threads (a browser): the device opens now, at once (an audio context, no probing).
        if (m.audio) m.audio->SetBackend(OpenSdlAudio());
        m.trace.Mark("audio device");
    }

    m.manualAdClose.emplace(m.engine);
    m.haptics = m.engine.GetService<Haptics>();
    if (m.haptics) m.haptics->SetBackend(OpenSdlHaptics());
    m.engine.SetInputSource(m.options.input ? m.options.input : &m.input);
    m.lifecycle.emplace(m.engine);
    platform::WatchGpuContext([&m](bool lost) { m.GpuContextChanged(lost); });
    m.FitScreen();
    // A picture left unchanged stays on screen; the next change is drawn and swapped.
    m.render->SetSkippingUnchanged(true);
    if (m.options.pace) m.pacer.emplace(SteadyPacingClock(), m.sdl.RefreshHz());
    m.last = m.paceStart = std::chrono::steady_clock::now();
    return true;
}

// Every GPU object the picture is drawn with (shaders, buffers, textures with the glyph atlas and the
// sprites, the cached background, the render targets) belongs to the back end, and is made again with it.
std::unique_ptr<RenderBackend> WindowRun::Impl::MakeRenderer(std::string& error) const {
    GlesSettings settings;
    settings.timePasses = options.timePasses;
    return MakeGlesBackend(settings, &error);
}

// Lost: the game pauses as when the window is left, and the back end goes at once (its objects went with
// the context; deleting them now is a no-op, after the return it would be an error).
void WindowRun::Impl::GpuContextChanged(bool lost) {
    if (!lost) {
        gpuBack = gpuLost;
        return;
    }
    if (gpuLost) return;
    Log::Warning(
        "Window: the GPU context was lost; the game is paused and nothing is drawn until it is back");
    gpuLost = true;
    gpuBack = false;
    lifecycle->SetGpuLost(true);
    render->SetBackend(nullptr);
}

// Back: the renderer is made again from nothing and draws the next frame whatever it holds; the game stays
// behind its pause panel until the player resumes.
void WindowRun::Impl::RemakeRenderer() {
    gpuBack = false;
    std::string error;
    std::unique_ptr<RenderBackend> gles = MakeRenderer(error);
    if (!gles) {
        Log::Error("Window: the GPU context came back, but the renderer did not start again: " + error);
        return;
    }
    render->SetBackend(std::move(gles));
    render->RedrawNext();
    render->PrepareNext();
    gpuLost = false;
    lifecycle->SetGpuLost(false);
    FitScreen();
    Log::Info("Window: the GPU context is back; everything it draws with was made again");
}

void WindowRun::Impl::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) running = false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                FitScreen();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                hidden = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_EXPOSED:
                Show();
                break;
            default:
                break;
        }
    }
    input.Handle(e);
    lifecycle->Handle(e);
}

// Back on screen, or its picture lost (exposed): the next frame is drawn whatever it holds, and the time
// spent hidden is not one long frame step.
void WindowRun::Impl::Show() {
    render->RedrawNext();
    if (!std::exchange(hidden, false)) return;
    last = std::chrono::steady_clock::now();
    if (pacer) pacer->Restart();
}

// Nothing is drawn while hidden and the game is paused (Lifecycle): the loop sleeps until an event, waking
// now and then only to see whether the run was interrupted. True while the window stays hidden.
bool WindowRun::Impl::WaitWhileHidden() {
    constexpr int kWakeMs = 250;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kWakeMs)) {
        HandleEvent(e);
        while (SDL_PollEvent(&e))
            HandleEvent(e);
    }
    if (hooks.stopRequested && hooks.stopRequested()) running = false;
    return hidden;
}

bool WindowRun::Frame() {
    Impl& m = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        m.HandleEvent(e);
    if (m.running && m.hidden && m.options.sleepWhileHidden && m.WaitWhileHidden()) return m.running;
    if (!m.running) return false;
    if (m.gpuBack) m.RemakeRenderer();
    // A fast-forwarding run draws only the last of the frames it runs before `drawBy`.
    const auto drawBy =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(m.options.fastForwardSeconds));
    m.lastDrawn = false;
    std::chrono::steady_clock::time_point drawnStart;
    while (!m.lastDrawn && m.running) {
        if (m.hooks.beforeFrame && !m.hooks.beforeFrame(m.engine)) break;
        auto now = std::chrono::steady_clock::now();
        drawnStart = now;
        float measured = std::chrono::duration<float>(now - m.last).count();
        m.last = now;
        m.lastDrawn = now >= drawBy;
        m.render->SetDrawing(m.lastDrawn && !m.gpuLost);
        m.engine.Frame(m.hooks.frameStep ? m.hooks.frameStep(measured) : measured);
        if (m.hooks.afterFrame) m.hooks.afterFrame(m.engine);
        ++m.frames;
        if (m.options.paceSeconds > 0)
            std::this_thread::sleep_until(
                m.paceStart +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(m.options.paceSeconds * static_cast<double>(m.frames))));
        if (m.frames == 1) m.trace.Mark("first frame built and drawn");
        if (m.engine.quitRequested() || (m.options.frames >= 0 && m.frames >= m.options.frames))
            m.running = false;
    }
    m.render->SetDrawing(true);
    if (!m.lastDrawn) return false;  // a hook ended the run
    // The last frame is read before the swap: the back buffer holds it only until then.
    if (!m.running && !m.options.screenshotPath.empty()) return false;
    if (m.render->drewLastFrame()) {
        auto swapStart = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(m.sdl.window);
        auto shown = std::chrono::steady_clock::now();
        using Ms = std::chrono::duration<double, std::milli>;
        m.render->FrameShown(Ms(shown - drawnStart).count(), Ms(shown - swapStart).count());
        if (m.options.timePasses) m.passTable.Add(m.render->lastFrame().stats.passes);
        m.trace.FirstFrameShown(std::cerr);
    }
    if (m.pacer) m.pacer->FrameDone();
    return m.running;
}

int WindowRun::Close() {
    Impl& m = *impl_;
    if (!m.open) return 1;
    m.open = false;
    m.trace.FirstFrameShown(std::cerr);  // a run that ended before its first swap
    if (!m.options.screenshotPath.empty()) {
        // After the last frame the back buffer still holds it; closed early, the state is drawn once more.
        bool drawn = m.lastDrawn && m.render->drewLastFrame() && !m.running &&
                     (m.engine.quitRequested() || m.frames == m.options.frames);
        if (!drawn) {
            m.render->RedrawNext();
            m.render->OnRender();
        }
        std::string error;
        if (!Capture(*m.render, m.options.screenshotPath, &error)) {
            Log::Error("Window: screenshot " + m.options.screenshotPath + ": " + error);
            m.code = 1;
        }
    }

    if (m.options.timePasses) std::cout << m.passTable.Summary() << std::endl;
    if (m.options.reportPacing)
        std::cout << (m.pacer ? m.pacer->Summary() : std::string("pacing: none (frames on a fixed step)"))
                  << "; " << m.render->framesDrawn() << " of " << m.frames << " frames drawn" << std::endl;
    m.render->SetSkippingUnchanged(false);
    platform::WatchGpuContext(nullptr);
    openWindowRenderer = nullptr;
    m.engine.SetInputSource(nullptr);
    if (m.audio) m.audio->SetBackend(nullptr);
    m.render->SetBackend(nullptr);  // GL objects go while their context is current
    if (m.haptics) m.haptics->SetBackend(std::make_unique<NullHaptics>());  // before SDL quits
    m.manualAdClose.reset();
    return m.code;
}

int RunWindow(Engine& engine, const WindowOptions& options, const FrameHooks& hooks) {
    WindowRun run(engine, options, hooks);
    if (!run.Open()) return 1;
    while (run.Frame()) {
    }
    return run.Close();
}

}  // namespace fl
