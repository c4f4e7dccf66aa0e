// Browser build only: what the page may tell the running game (web/loader.js calls these through ccall).
//
//   flingdom_auto_low(why)  the page found a software WebGL renderer, or its first frames far too slow:
//                           Auto draws at Low from the next frame (a stored or fixed tier wins)
//   flingdom_page_pause()   the page is covered (the phone turned sideways): a level in play pauses, as
//                           when the page is hidden
//   flingdom_set_insets(top, right, bottom, left)
//                           the safe-area insets over the canvas, in its pixels: the UI and the banners
//                           keep inside them from the next frame
#include <emscripten.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderService.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE void flingdom_auto_low(const char* why) {
    if (!fl::Engine::HasCurrent() || !why) return;
    if (fl::RenderService* render = fl::Engine::Current().GetService<fl::RenderService>())
        render->StepAutoDown(why);
}

EMSCRIPTEN_KEEPALIVE void flingdom_set_insets(double top, double right, double bottom, double left) {
    if (!fl::Engine::HasCurrent()) return;
    fl::Engine::Current().SetScreenInsets({static_cast<float>(top), static_cast<float>(bottom),
                                           static_cast<float>(left), static_cast<float>(right)});
}

EMSCRIPTEN_KEEPALIVE void flingdom_page_pause() {
    if (fl::Engine::HasCurrent()) fl::Engine::Current().NotifyApplicationPause(true);
}

}  // extern "C"
