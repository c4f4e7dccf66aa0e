#pragma once
// ClipMaker: makes clips on a worker thread of its own, one after another in the order given, so that the
// synthesiser never sits on the path to a frame. The frame thread never waits on it: Finished and Clip
// answer at once with what is done so far.
//
// Why it cannot race: the recipes are fixed before the worker starts and only it calls them; each result is
// written once, under the mutex, into a slot nobody reads until the finished count (also under the mutex)
// says it is there, and is never changed after. Clips are immutable and shared, so a handle taken out is
// safe on any thread. The destructor asks the worker to stop (a long recipe sees it through its stop token
// and gives up early) and joins it, so the worker never outlives anything it touches.
//
// Where the target has no threads (the browser build, platform/core/Platform.h), the clips are made on the
// frame thread, one each time the audio service calls MakeNext (once a frame), so that the synthesis is
// spread over frames instead of stalling one.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/core/Platform.h"
#include "platform/core/StdCompat.h"  // <stop_token>

namespace fl {

struct ClipRecipe {
    std::string name;
    // Makes the clip. Once `stop` is requested it may return early with anything: the result is dropped.
    std::function<AudioClip(std::stop_token stop)> make;
};

class ClipMaker {
  public:
    explicit ClipMaker(std::vector<ClipRecipe> recipes);
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    size_t size() const { return names_.size(); }
    const std::string& name(size_t index) const { return names_[index]; }
    // Clip `index` is done: made, or refused (then Clip is nullptr and Error says why).
    bool Finished(size_t index) const;
    ClipHandle Clip(size_t index) const;
    std::string Error(size_t index) const;
    // Blocks until every clip is done. For tests and tools; never on a frame.
    void WaitAll() const;
    // Without a worker thread (the browser build): makes the next clip that is not done, here. With one it
    // makes every clip and this does nothing.
    void MakeNext() const;

  private:
    struct Result {
        ClipHandle clip;
        std::string error;
    };
    Result Make(size_t index, std::stop_token stop) const;
    void Store(size_t index, Result result) const;
    void Run(std::stop_token stop);

    const std::vector<std::string> names_;
    std::vector<ClipRecipe> recipes_;  // the worker's alone once it runs
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedMore_;
    mutable std::vector<Result> results_;  // slots below finished_ are written and final
    mutable size_t finished_ = 0;
    // Last: it starts after everything it touches exists and is joined first. None without threads.
    std::unique_ptr<platform::WorkerThread> worker_;
};

}  // namespace fl
