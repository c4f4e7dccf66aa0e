// The page's WebGL canvas (Platform.h): kept within the drawing buffer the browser grants, and its
// context's loss and return.
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/Platform.h"

// SDL sizes the canvas as its CSS box times window.devicePixelRatio, at the start and at each resize. The
// ratio it reads is made the largest the browser grants a buffer for at that box: a throwaway canvas of the
// asked size is made smaller, keeping its shape, until its buffer is whole (Chrome bounds each side, then
// the area, so a few steps), once for each box and ratio. The browser's own drawing keeps the real ratio.
// clang-format off
EM_JS(void, fl_keep_canvas_within_gpu, (), {
    var canvas = Module['canvas'];
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
              Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
    if (!canvas || !own || !own.get || own.get.granted) return;
    var fits = {};
    function granted() {
        var ratio = own.get.call(window);
        var box = canvas.getBoundingClientRect();
        var key = box.width + 'x' + box.height + '@' + ratio;
        if (fits[key] === undefined) fits[key] = fit(box.width, box.height, ratio);
        return fits[key];
    }
    function fit(width, height, ratio) {
        var asked = [Math.round(width * ratio), Math.round(height * ratio)];
        if (!width || !height || asked[0] * asked[1] <= 4096 * 4096) return ratio;
        var probe = document.createElement('canvas');
        probe.width = asked[0];
        probe.height = asked[1];
        var gl = probe.getContext('webgl2', {depth: true, antialias: false, alpha: false});
        if (!gl) return ratio;
        var scale = 1;
        for (var step = 0; step < 4; ++step) {
            var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
            if (w >= probe.width && h >= probe.height) break;
            scale *= Math.min(w / probe.width, h / probe.height);
            probe.width = Math.floor(asked[0] * scale);
            probe.height = Math.floor(asked[1] * scale);
        }
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        if (scale < 1)
            console.log('[info] Window: the browser grants ' + probe.width + 'x' + probe.height +
                        ' pixels of the ' + asked[0] + 'x' + asked[1] + ' asked; drawing at that size');
        return ratio * scale;
    }
    granted.granted = true;
    Object.defineProperty(window, 'devicePixelRatio', {get: granted, configurable: true});
});
// clang-format on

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

void KeepDrawableWithinGpu() {
    fl_keep_canvas_within_gpu();
}

void ClampToDrawingBuffer(int& width, int& height) {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    int w = 0, h = 0;
    if (!context || emscripten_webgl_get_drawing_buffer_size(context, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS ||
        w <= 0 || h <= 0)
        return;
    width = std::min(width, w);
    height = std::min(height, h);
}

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
