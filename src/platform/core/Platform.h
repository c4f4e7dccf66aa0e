#pragma once
// What a target must supply: the few things the native build and the browser build do differently, each
// behind a function here. One folder implements the whole list for each target (platform/native,
// platform/web) and the build compiles exactly one of them, so no other file asks which target it is for.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/StdCompat.h"  // <stop_token>

namespace fl {
class HapticsBackend;
}

namespace fl::platform {

// A thread of its own for work the frame must not wait on. Where the target has no threads (the browser
// build) Start gives nullptr, and the caller does the work on its own thread instead: at once, or spread
// over frames when it is long.
class WorkerThread {
  public:
    // `work` starts at once on the new thread; once its token says stop, it should return soon.
    static std::unique_ptr<WorkerThread> Start(std::function<void(std::stop_token)> work);
    // Asks the work to stop and waits until it has returned.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

  private:
    struct Impl;
    explicit WorkerThread(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The stored settings' lasting copy where their file lives only as long as the process (a browser keeps
// its files in memory; the page keeps the settings in IndexedDB, one record a setting). Natively the file on
// the disk lasts and there is no other copy: ReadLastingSettings gives nothing, KeepSettingChanges does
// nothing.
struct LastingSettings {
    std::map<std::string, int, std::less<>> values;
    // The save folder holds the file an earlier page kept whole in the lasting store, read back once: its
    // values are the ones to keep, and go over to the lasting store.
    bool carryFolder = false;
};
// What the lasting copy held when the game started; asked once, when the store opens its file.
std::optional<LastingSettings> ReadLastingSettings();

// One committed change of a setting: its new value, or none (deleted). `better` is +1 for a value that only
// ever gets higher, -1 for one that only gets lower, 0 otherwise: the lasting copy then keeps the better of
// its own and this, so no writer lowers it.
struct SettingChange {
    std::string key;
    std::optional<int> value;
    int better = 0;
};
// After each commit of the store's file, the same changes for the lasting copy: one write of those keys
// alone (after every setting is deleted when `clearAll`), so a writer never replaces keys it did not change,
// and a process killed at any moment loses at most the write under way (asynchronously, in a browser).
// Frame thread.
void KeepSettingChanges(bool clearAll, const std::vector<SettingChange>& changes);

// Whether the host calls the window's frames, one at a time, after the runner's start has returned to it
// (a browser's page: once per animation frame), instead of the runner looping over them itself, paced by
// the display's vsync.
bool HostCallsFrames();
// Where the host calls the frames: has it call `frame` until that returns false, then `finished` once.
// Returns at once.
void StartHostFrames(std::function<bool()> frame, std::function<void()> finished);
// The target's own vibration where SDL reaches no device (a phone's browser has a vibration call of its
// own); nullptr where SDL's haptics are the way.
std::unique_ptr<HapticsBackend> OpenTargetHaptics();
// Ends the process with `code`, from inside the host's frames or before they start.
void ExitFromHost(int code);
// The first frame was shown: the host notes when on its own clock (a browser's start-up bench reads it).
void FirstFrameShown();
// A screenshot was written to `path`, which a host keeping its files in memory must be told of (a page's
// test driver copies it out on this word). Natively the file is on the disk, and this does nothing.
void ScreenshotWritten(const std::string& path);

// Called before the window is made. A browser grants a canvas's drawing buffer only up to what its GPU
// takes (each side, then the area: a 4000-point page at 3 pixels a point asks for far more) and stretches
// a smaller one over the canvas, each side by its own factor. From here on the canvas asks for no more
// pixels a point than it is granted, keeping its shape. Natively the drawable is the buffer: nothing.
void KeepDrawableWithinGpu();
// The drawable of `width` x `height` pixels as the host really granted it: its drawing buffer, where that
// is smaller after all. Natively the two are one, left unchanged.
void ClampToDrawingBuffer(int& width, int& height);
// From now on `changed` hears, between frames, when the window's GPU context is lost (true), with every
// GPU object gone, and when it is back (false), empty, to be filled again; an empty function stops the
// calls. Only where the target reports it (a browser's page); a desktop window's GL context is not lost.
void WatchGpuContext(std::function<void(bool lost)> changed);

}  // namespace fl::platform
