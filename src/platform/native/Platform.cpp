// The native target's side of Platform.h: real threads, files that are on the disk, and a runner that
// loops over the frames itself.
#include "platform/core/Platform.h"

#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/input/Haptics.h"

namespace fl::platform {

struct WorkerThread::Impl {
    std::jthread thread;  // asks its stop and joins when it goes
};

WorkerThread::WorkerThread(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WorkerThread::~WorkerThread() = default;

std::unique_ptr<WorkerThread> WorkerThread::Start(std::function<void(std::stop_token)> work) {
    auto impl = std::make_unique<Impl>();
    impl->thread = std::jthread(std::move(work));
    return std::unique_ptr<WorkerThread>(new WorkerThread(std::move(impl)));
}

std::optional<LastingSettings> ReadLastingSettings() {
    return std::nullopt;
}

void KeepSettingChanges(bool, const std::vector<SettingChange>&) {}

bool HostCallsFrames() {
    return false;
}

// No host loop here: the frames run before this returns.
void StartHostFrames(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {
    }
    finished();
}

std::unique_ptr<HapticsBackend> OpenTargetHaptics() {
    return nullptr;
}

void ExitFromHost(int code) {
    std::exit(code);
}

void FirstFrameShown() {}

void ScreenshotWritten(const std::string&) {}

void KeepDrawableWithinGpu() {}

void ClampToDrawingBuffer(int&, int&) {}

// SDL tells of a lost device only for its own 2D renderer, not for the GL context of a window.
void WatchGpuContext(std::function<void(bool)>) {}

}  // namespace fl::platform
