// The desktop runner: an SDL window with an OpenGL ES 3.0 context, the GLES renderer, SDL input and the audio
// device, and the frame loop paced by the display (vsync). Everything it adds to the engine is taken away
// again, in reverse, before the context and the window go, so the engine outlives the window safely.
#include "platform/app/Window.h"

#include <SDL.h>

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/SetUp.h"
#include "platform/app/StartupTrace.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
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
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        return true;
    }

    void Sizes(int& w, int& h, int& pw, int& ph) const {
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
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

// App lifecycle: leaving (focus lost, minimised, sent to the background) pauses, coming back resumes. Each
// change is reported once.
class Lifecycle {
  public:
    explicit Lifecycle(Engine& engine) : engine_(engine) {}
    void Handle(const SDL_Event& e) {
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) Set(true);
        if (e.type == SDL_APP_DIDENTERFOREGROUND) Set(false);
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                Set(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                Set(false);
                break;
            default:
                break;
        }
    }

  private:
    void Set(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        if (AudioService* audio = AudioService::Of(engine_)) audio->SetSuspended(paused);
        engine_.NotifyApplicationPause(paused);
    }
    Engine& engine_;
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
    openWindowRenderer->OnRender();
    return Capture(*openWindowRenderer, path, error);
}

int RunWindow(Engine& engine, const WindowOptions& options, const FrameHooks& hooks) {
    StartupTrace noTrace;
    StartupTrace& trace = options.trace ? *options.trace : noTrace;
    SdlWindow sdl;
    std::string error;
    if (!sdl.StartVideo(error)) {
        Log::Error("Window: " + error);
        return 1;
    }
    trace.Mark("SDL video");
    // Without a sound card, finding that out takes SDL about 100 ms of probing drivers; it overlaps with
    // making the GL context. SDL's audio may start on another thread once video and events have started.
    // Declared after `sdl`, so a device still opening is waited for and closed before SDL quits.
    AudioService* audio = AudioService::Of(engine);
    std::future<std::unique_ptr<AudioBackend>> audioDevice;
    if (audio) audioDevice = std::async(std::launch::async, [] { return OpenSdlAudio(); });
    if (!sdl.Open(options, error)) {
        Log::Error("Window: " + error);
        return 1;
    }
    trace.Mark("window and GL context");
    std::unique_ptr<RenderBackend> gles = MakeGlesBackend({}, &error);
    if (!gles) {
        Log::Error("Window: the renderer did not start: " + error);
        return 1;
    }
    trace.Mark("GLES renderer (shaders, shadow map)");
    RenderService* render = engine.GetService<RenderService>();
    if (!render) {
        RenderSettings settings;
        settings.spriteFolder = DefaultDataDir() + "/sprites";
        render = &engine.AddService<RenderService>(engine, nullptr, std::move(settings));
    }
    render->SetBackend(std::move(gles));
    openWindowRenderer = render;
    trace.Mark("render service (fonts, sprites)");
    if (audioDevice.valid()) audio->SetBackend(audioDevice.get());
    trace.Mark("audio device (the wait for its thread)");

    ManualAdClose manualAdClose(engine);
    // The device is closed again before SDL quits (this guard goes before `sdl`).
    struct HapticsGuard {
        Haptics* haptics;
        ~HapticsGuard() {
            if (haptics) haptics->SetBackend(std::make_unique<NullHaptics>());
        }
    } hapticsGuard{engine.GetService<Haptics>()};
    if (hapticsGuard.haptics) hapticsGuard.haptics->SetBackend(OpenSdlHaptics());

    SdlInput input;
    engine.SetInputSource(options.input ? options.input : &input);
    Lifecycle lifecycle(engine);
    auto fitScreen = [&] {
        int w, h, pw, ph;
        sdl.Sizes(w, h, pw, ph);
        input.SetScreen(w, h, pw, ph);
        engine.SetScreenSize(pw, ph);
    };
    fitScreen();

    int code = 0;
    int64_t frames = 0;
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitScreen();
            input.Handle(e);
            lifecycle.Handle(e);
        }
        if (!running || (hooks.beforeFrame && !hooks.beforeFrame(engine))) break;
        auto now = std::chrono::steady_clock::now();
        float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(hooks.frameStep ? hooks.frameStep(measured) : measured);
        if (hooks.afterFrame) hooks.afterFrame(engine);
        ++frames;
        if (frames == 1) trace.Mark("first frame built and drawn");
        if (engine.quitRequested() || (options.frames >= 0 && frames >= options.frames)) running = false;
        // The last frame is read before the swap: the back buffer holds it only until then.
        if (!running && !options.screenshotPath.empty()) break;
        SDL_GL_SwapWindow(sdl.window);
        trace.FirstFrameShown(std::cerr);
    }
    trace.FirstFrameShown(std::cerr);  // a run that ended before its first swap
    if (!options.screenshotPath.empty()) {
        // After the last frame the back buffer still holds it; closed early, the state is drawn once more.
        bool drawn = frames > 0 && !running && (engine.quitRequested() || frames == options.frames);
        if (!drawn) render->OnRender();
        if (!Capture(*render, options.screenshotPath, &error)) {
            Log::Error("Window: screenshot " + options.screenshotPath + ": " + error);
            code = 1;
        }
    }

    openWindowRenderer = nullptr;
    engine.SetInputSource(nullptr);
    if (audio) audio->SetBackend(nullptr);
    render->SetBackend(nullptr);  // GL objects go while their context is current
    return code;
}

}  // namespace fl
