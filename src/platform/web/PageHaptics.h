#pragma once
// Browser build only: vibration through the browser's own call (navigator.vibrate), where it has one (a
// phone's browser). A browser has no strength control: the pulse's length carries it, the weakest pulse
// a third of its time, the strongest all of it.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/input/Haptics.h"

namespace fl::web {

class PageHaptics : public HapticsBackend {
  public:
    PageHaptics() : available_(EM_ASM_INT({ return navigator.vibrate ? 1 : 0; }) != 0) {
        Log::Info(available_ ? "Haptics: vibrating through the browser's vibration call."
                             : "Haptics: no vibration on this device.");
    }
    bool Rumble(float strength, int milliseconds) override {
        if (!available_) return false;
        const int ms =
            std::max(1, static_cast<int>(std::lround(milliseconds * (1.0f + 2.0f * strength) / 3.0f)));
        return EM_ASM_INT({ return navigator.vibrate($0) ? 1 : 0; }, ms) != 0;
    }
    bool available() const override { return available_; }

  private:
    bool available_;
};

}  // namespace fl::web
