#pragma once
// Browser build only: asks the page to copy the save folder (/save, kept in memory) to IndexedDB. The copy
// runs asynchronously; one asked for while another runs is folded into one more after it (web/pre.js).
// Until it completes, a closed or crashed browser can lose the newest change: in a browser, this is as
// durable as stored settings get.
#include <emscripten.h>

namespace fl::web {

inline void RequestSaveSync() {
    EM_ASM({
        if (Module['flingdomSyncSave']) Module['flingdomSyncSave']();
    });
}

}  // namespace fl::web
