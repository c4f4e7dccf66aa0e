#include "platform/core/Events.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace fl {
namespace {
// Rounds of delivery at one dispatch point: events queued by listeners of events queued by listeners...
constexpr int kMaxRounds = 16;
}  // namespace

Events& Events::Of(Engine& engine) {
    if (Events* events = engine.GetService<Events>()) return *events;
    return engine.AddService<Events>();
}

void Events::Add(std::type_index type, int place, Component& owner, Call call) {
    std::vector<Listener>& list = listeners_[type];
    // After every listener of the same or an earlier place: copies of one type keep their subscription order.
    auto at = std::upper_bound(list.begin(), list.end(), place,
                               [](int p, const Listener& l) { return p < l.place; });
    list.insert(at, Listener{place, Ref<Component>(&owner), std::move(call)});
}

void Events::Deliver(std::type_index type, const void* event) {
    auto found = listeners_.find(type);
    if (found == listeners_.end()) return;
    std::vector<Listener>& list = found->second;
    std::erase_if(list, [](const Listener& l) { return !l.owner; });
    // A copy: a listener may subscribe another (an object it creates) while it hears the event.
    std::vector<Listener> hearing = list;
    for (Listener& l : hearing)
        if (Component* owner = l.owner.get(); owner && owner->isActiveAndEnabled()) l.call(*owner, event);
}

void Events::OnDispatchPoint() {
    // A dispatch point reached from inside a listener (a destroy it runs at once) leaves the queue to the
    // delivery already running.
    if (delivering_ || pending_.empty()) return;
    delivering_ = true;
    for (int round = 0; round < kMaxRounds && !pending_.empty(); ++round) {
        std::vector<std::function<void()>> batch;
        batch.swap(pending_);
        for (std::function<void()>& deliver : batch)
            deliver();
    }
    delivering_ = false;
    if (!pending_.empty())
        Log::Warning("Events: " + std::to_string(pending_.size()) + " events are still queued after " +
                     std::to_string(kMaxRounds) +
                     " rounds of delivery; they wait for the next dispatch point.");
}

}  // namespace fl
