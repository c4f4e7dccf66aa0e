/*
 * Calls Engine::Frame in a loop until the frame limit, a quit request or a beforeFrame hook
 * returning false ends it; a frame stopped by that hook is not counted.
 */
#include "platform/app/HeadlessRunner.h"

#include "platform/core/Engine.h"

namespace fl {

int64_t RunHeadless(Engine& engine, const HeadlessOptions& options, const FrameHooks& hooks) {
    int64_t ran = 0;
    while ((options.frames < 0 || ran < options.frames) && !engine.quitRequested()) {
        if (hooks.beforeFrame && !hooks.beforeFrame(engine)) break;
        float step = hooks.frameStep ? hooks.frameStep(options.frameStep) : options.frameStep;
        engine.Frame(step);
        ++ran;
        if (hooks.afterFrame) hooks.afterFrame(engine);
    }
    return ran;
}

}  // namespace fl
