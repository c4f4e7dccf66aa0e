#include "platform/audio/ClipMaker.h"

namespace fl {

namespace {

std::vector<std::string> NamesOf(const std::vector<ClipRecipe>& recipes) {
    std::vector<std::string> names;
    names.reserve(recipes.size());
    for (const ClipRecipe& r : recipes)
        names.push_back(r.name);
    return names;
}

}  // namespace

ClipMaker::ClipMaker(std::vector<ClipRecipe> recipes)
    : names_(NamesOf(recipes)), recipes_(std::move(recipes)), results_(names_.size()) {
    worker_ = platform::WorkerThread::Start([this](std::stop_token stop) { Run(stop); });
}

ClipMaker::~ClipMaker() = default;  // the worker asks for a stop and joins

ClipMaker::Result ClipMaker::Make(size_t index, std::stop_token stop) const {
    Result result;
    const ClipRecipe& recipe = recipes_[index];
    // Calling an empty function would throw, so it becomes an error result instead.
    if (!recipe.make) {
        result.error = "audio clip \"" + recipe.name + "\": no recipe to make it";
        return result;
    }
    AudioClip clip = recipe.make(stop);
    // The recipe's name replaces whatever name the clip was made with.
    clip.name = recipe.name;
    if (Status s = clip.Validate(); s)
        result.clip = std::make_shared<const AudioClip>(std::move(clip));
    else
        result.error = s.message();
    return result;
}

void ClipMaker::Store(size_t index, Result result) const {
    {
        // Slot and count change under one lock, so a reader that sees the new count sees the whole
        // result.
        std::lock_guard lock(mutex_);
        results_[index] = std::move(result);
        finished_ = index + 1;
    }
    finishedMore_.notify_all();
}

void ClipMaker::Run(std::stop_token stop) {
    for (size_t i = 0; i < recipes_.size() && !stop.stop_requested(); ++i) {
        Result result = Make(i, stop);
        // Checked again because an interrupted recipe may have returned a partial clip.
        if (stop.stop_requested()) return;
        Store(i, std::move(result));
    }
}

void ClipMaker::MakeNext() const {
    // Without a worker this is the only thread that touches finished_.
    if (!worker_ && finished_ < recipes_.size()) Store(finished_, Make(finished_, {}));
}

bool ClipMaker::Finished(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < finished_;
}

ClipHandle ClipMaker::Clip(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < finished_ ? results_[index].clip : nullptr;
}

std::string ClipMaker::Error(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < finished_ ? results_[index].error : std::string();
}

void ClipMaker::WaitAll() const {
    if (!worker_) {
        while (finished_ < results_.size())
            MakeNext();
        return;
    }
    std::unique_lock lock(mutex_);
    finishedMore_.wait(lock, [this] { return finished_ == results_.size(); });
}

}  // namespace fl
