// The save folder's mirror in IndexedDB (Platform.h). The folder (/save) is kept in the page's memory;
// this asks the page to copy it to IndexedDB. The copy runs asynchronously; one asked for while another
// runs is folded into one more after it (web/pre.js). Until it completes, a closed or crashed browser can
// lose the newest change: in a browser, this is as durable as stored settings get.
#include <emscripten.h>

#include "platform/core/Platform.h"

namespace fl::platform {

void MirrorSaveFolder() {
    EM_ASM({
        if (Module['flingdomSyncSave']) Module['flingdomSyncSave']();
    });
}

}  // namespace fl::platform
