/*
 * Forwards pulses, clamped to fixed limits, to whichever back end is installed.
 */
#include "platform/input/Haptics.h"

#include <algorithm>

namespace fl {

Haptics* Haptics::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<Haptics>() : nullptr;
}

void Haptics::Pulse(float strength, int milliseconds) {
    backend_->Rumble(std::clamp(strength, 0.0f, 1.0f), std::clamp(milliseconds, 1, 1000));
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // A null back end is ignored and the current one kept, because Pulse and backend() dereference
    // the pointer unchecked.
    if (backend) backend_ = std::move(backend);
}

}  // namespace fl
