// The browser's vibration, as the target's own haptics (platform/core/Platform.h).
#include "platform/web/PageHaptics.h"

#include "platform/core/Platform.h"

namespace fl::platform {

std::unique_ptr<HapticsBackend> OpenTargetHaptics() {
    return std::make_unique<web::PageHaptics>();
}

}  // namespace fl::platform
