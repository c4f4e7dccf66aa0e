/*
 * Numbers voices from 1 up, leaving 0 for "no voice"; relaxed order suffices, since only
 * uniqueness matters.
 */
#include "platform/audio/AudioBackend.h"

#include <atomic>

namespace fl {

VoiceId NewVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace fl
