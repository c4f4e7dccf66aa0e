// The page's WebGL context (Platform.h): its loss and return.
#include <emscripten/html5.h>

#include <memory>
#include <utility>

#include "platform/core/Platform.h"

namespace fl::platform {
namespace {

// The canvas the game draws on (web/index.html).
constexpr const char* kCanvas = "#canvas";

// Whom the canvas's context events go to; one window at a time.
std::unique_ptr<std::function<void(bool)>> gpuWatcher;

EM_BOOL OnContextEvent(int eventType, const void*, void* user) {
    (*static_cast<std::function<void(bool)>*>(user))(eventType == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST);
    // For a loss: its default would keep the context from ever coming back.
    return EM_TRUE;
}

}  // namespace

void WatchGpuContext(std::function<void(bool)> changed) {
    if (!changed) {
        emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        gpuWatcher.reset();
        return;
    }
    gpuWatcher = std::make_unique<std::function<void(bool)>>(std::move(changed));
    emscripten_set_webglcontextlost_callback(kCanvas, gpuWatcher.get(), EM_TRUE, OnContextEvent);
    emscripten_set_webglcontextrestored_callback(kCanvas, gpuWatcher.get(), EM_TRUE, OnContextEvent);
}

}  // namespace fl::platform
