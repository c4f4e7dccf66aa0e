// The browser build has no threads (no SharedArrayBuffer, so no special headers from the host): no worker
// starts, and each caller does the work on the frame thread (Platform.h).
#include "platform/core/Platform.h"

namespace fl::platform {

struct WorkerThread::Impl {};

std::unique_ptr<WorkerThread> WorkerThread::Start(std::function<void(std::stop_token)>) {
    return nullptr;
}

WorkerThread::~WorkerThread() = default;

}  // namespace fl::platform
