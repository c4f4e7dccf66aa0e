// The browser's frame loop (Platform.h): the page's animation-frame callback runs the frames. The page
// regains control between frames, so nothing a frame needs may live on the stack of the code that started
// the loop; that code returns at once and the loop lives on, until `frame` says the run is over and
// `finished` runs once.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <utility>

#include "platform/core/Platform.h"

namespace fl::platform {

bool HostCallsFrames() {
    return true;
}

void StartHostFrames(std::function<bool()> frame, std::function<void()> finished) {
    struct Loop {
        std::function<bool()> frame;
        std::function<void()> finished;
    };
    auto* loop = new Loop{std::move(frame), std::move(finished)};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* loop = static_cast<Loop*>(arg);
            if (loop->frame()) return;
            emscripten_cancel_main_loop();
            std::unique_ptr<Loop> done(loop);
            done->finished();
        },
        loop, 0, false);
}

void ExitFromHost(int code) {
    emscripten_force_exit(code);
}

// In the page's clock, from navigation on: the start-up bench's reading.
void FirstFrameShown() {
    EM_ASM({ Module['flingdomFirstFrameMs'] = performance.now(); });
}

// The picture is in the page's memory; the test driver copies it out on this line.
void ScreenshotWritten(const std::string& path) {
    std::cout << "SCREENSHOT " << path << std::endl;
}

}  // namespace fl::platform
