// A minimised or hidden window runs no frames and draws nothing, and comes back with the game paused as it
// went (the way back is only reported). Needs a display: ctest runs it under a virtual display; elsewhere it
// is skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderService.h"

namespace fl::test {
namespace {

class PauseRecorder : public Component {
  public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(HiddenWindow, DrawsNothingAndComesBackPaused) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Engine engine;
    engine.MakeCurrent();
    auto* recorder = engine.CreateObject("Recorder")->AddComponent<PauseRecorder>();
    WindowOptions options;
    options.pace = false;
    WindowRun run(engine, options, {});
    ASSERT_TRUE(run.Open());
    RenderService* render = engine.GetService<RenderService>();
    ASSERT_NE(render, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.Frame());
    int64_t drawn = render->framesDrawn(), frames = engine.time().frameCount;
    EXPECT_GE(drawn, 1);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.Frame());
    EXPECT_EQ(render->framesDrawn(), drawn) << "nothing drawn while minimised";
    EXPECT_EQ(engine.time().frameCount, frames) << "no frames run while minimised";
    EXPECT_EQ(recorder->calls, std::vector<bool>{true});

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(run.Frame());
    EXPECT_EQ(render->framesDrawn(), drawn + 1) << "drawn again once back, though nothing changed";
    EXPECT_EQ(engine.time().frameCount, frames + 1);
    ASSERT_TRUE(run.Frame());
    // Coming back is reported once, so that the sound goes on; a game that paused on leaving stays paused
    // behind its panel (it acts on leaving only).
    EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false})) << "each change reported once";
    EXPECT_EQ(run.Close(), 0);
}

}  // namespace
}  // namespace fl::test
