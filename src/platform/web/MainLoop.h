#pragma once
// Browser build only: the frame loop as the page's animation-frame callback. The page regains control
// between frames, so nothing a frame needs may live on the stack of the code that started the loop; that
// code returns at once and the loop lives on, until `frame` says the run is over and `finished` runs once.
#include <emscripten.h>

#include <functional>
#include <memory>

namespace fl::web {

inline void RunMainLoop(std::function<bool()> frame, std::function<void()> finished) {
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

}  // namespace fl::web
