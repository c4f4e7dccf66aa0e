// The stored settings' lasting copy in the page (Platform.h): web/pre.js reads IndexedDB's records before
// the game starts (Module.flingdomLasting) and writes each landed commit's changes as one transaction of
// their keys (Module.flingdomKeep). The store's own file is in the page's memory and starts empty.
#include <emscripten.h>

#include <vector>

#include "platform/core/Platform.h"

namespace fl::platform {

std::optional<LastingSettings> ReadLastingSettings() {
    // -1: no lasting copy (storage blocked, or a page that is not the game's).
    const int count = EM_ASM_INT({
        var s = Module['flingdomLasting'];
        return s ? s.keys.length : -1;
    });
    if (count < 0) return std::nullopt;
    LastingSettings lasting;
    lasting.carryFolder = EM_ASM_INT({ return Module['flingdomLasting'].carryFolder ? 1 : 0; }) != 0;
    for (int i = 0; i < count; ++i) {
        const int bytes = EM_ASM_INT({ return lengthBytesUTF8(Module['flingdomLasting'].keys[$0]); }, i);
        std::vector<char> key(static_cast<size_t>(bytes) + 1);
        EM_ASM({ stringToUTF8(Module['flingdomLasting'].keys[$0], $1, $2); }, i, key.data(), bytes + 1);
        const int value = EM_ASM_INT({ return Module['flingdomLasting'].values[$0]; }, i);
        lasting.values.insert_or_assign(std::string(key.data(), static_cast<size_t>(bytes)), value);
    }
    return lasting;
}

void KeepSettingChanges(bool clearAll, const std::vector<SettingChange>& changes) {
    EM_ASM({
        if (Module['flingdomKeep']) Module['flingdomBatch'] = [];
    });
    // Each change as [key, value or null when deleted, better].
    for (const SettingChange& c : changes)
        EM_ASM(
            {
                if (Module['flingdomBatch'])
                    Module['flingdomBatch'].push([ UTF8ToString($0), $1 ? $2 : null, $3 ]);
            },
            c.key.c_str(), c.value.has_value(), c.value.value_or(0), c.better);
    EM_ASM(
        {
            var batch = Module['flingdomBatch'];
            Module['flingdomBatch'] = null;
            if (batch) Module['flingdomKeep'](!!$0, batch);
        },
        clearAll);
}

}  // namespace fl::platform
