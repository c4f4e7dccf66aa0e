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
    : names_(NamesOf(recipes)),
      recipes_(std::move(recipes)),
      results_(names_.size()),
      worker_([this](std::stop_token stop) { Run(stop); }) {}

ClipMaker::~ClipMaker() = default;  // the jthread asks for a stop and joins

void ClipMaker::Run(std::stop_token stop) {
    for (size_t i = 0; i < recipes_.size() && !stop.stop_requested(); ++i) {
        Result result;
        if (!recipes_[i].make) {
            result.error = "audio clip \"" + recipes_[i].name + "\": no recipe to make it";
        } else {
            AudioClip clip = recipes_[i].make(stop);
            if (stop.stop_requested()) return;
            clip.name = recipes_[i].name;
            if (Status s = clip.Validate(); s)
                result.clip = std::make_shared<const AudioClip>(std::move(clip));
            else
                result.error = s.message();
        }
        {
            std::lock_guard lock(mutex_);
            results_[i] = std::move(result);
            finished_ = i + 1;
        }
        finishedMore_.notify_all();
    }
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
    std::unique_lock lock(mutex_);
    finishedMore_.wait(lock, [this] { return finished_ == results_.size(); });
}

}  // namespace fl
