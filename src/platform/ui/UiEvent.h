#pragma once
// UiEvent: the handlers of a UI event (a click, a changed value), added at run time. Invoke calls the
// handlers present when it starts, in the order they were added; a handler may add or remove handlers
// (RemoveAllListeners included) without disturbing the call in progress.
#include <functional>
#include <vector>

namespace fl {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        std::vector<Listener> now = listeners_;
        for (const Listener& l : now)
            l(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace fl
