/*
 * Builds a timeline by recording tweens and callbacks, with start and end times, in one shared
 * node. Two values in that node act as cursors: its duration is where appended items go, and
 * lastPlaced is where a joined one goes. Edits pass through Editable first, and a refused edit
 * leaves both the sequence and the offered tween unchanged.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenNode.h"

namespace fl {

Sequence Sequence::Create() {
    auto node = std::make_shared<detail::TweenNode>();
    node->isSequence = true;
    // Without an engine the node is born killed, so later building calls return quietly from
    // Editable after this one error.
    if (!Engine::HasCurrent()) {
        Log::Error("Sequence: created with no engine running; it does nothing");
        node->killed = true;
    } else {
        TweenManager::Of(Engine::Current()).Add(node);
    }
    return Sequence(std::move(node));
}

bool Sequence::Editable(const char* what) const {
    if (!node_ || node_->killed) return false;
    if (node_->started || node_->nested || node_->complete) {
        Log::Warning(std::string("Sequence: ") + what +
                     " refused, the sequence has already started or is placed in another sequence");
        return false;
    }
    return true;
}

void Sequence::Place(double at, const TweenHandle& tween, const char* what) {
    if (!Editable(what)) return;
    const auto& child = tween.node();
    if (!child || child == node_ || !detail::Placeable(*child)) {
        Log::Warning(std::string("Sequence: ") + what +
                     " refused, the tween is missing, already placed, started or killed");
        return;
    }
    detail::TweenNode& c = *child;
    // The tween's delay becomes part of its start and is then cleared so it cannot count twice.
    // Placed at 0.8 with a delay of 0.2 it starts at 1.0, and a following Join starts at 1.0 too.
    at = std::max(0.0, at) + c.delay;
    c.delay = 0;
    c.nested = true;
    // An endless child would have no end time to record.
    if (c.loops < 0) c.loops = 1;
    double end = at + detail::FullDuration(c);
    node_->items.push_back({child, nullptr, at, end, false});
    node_->lastPlaced = at;
    node_->duration = std::max(node_->duration, end);
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    // The null check must come first because the argument itself reads the node; Insert needs
    // none, since Editable checks.
    if (node_) Place(node_->duration, tween, "Append");
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (node_) Place(node_->lastPlaced, tween, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    Place(atTime, tween, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!Editable("AppendInterval")) return *this;
    // Set before the duration grows: after a 0.5 pause at 1.3, Join starts at 1.3 and Append at
    // 1.8.
    node_->lastPlaced = node_->duration;
    node_->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (node_) PlaceCallback(node_->duration, std::move(callback), "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    PlaceCallback(atTime, std::move(callback), "InsertCallback");
    return *this;
}

void Sequence::PlaceCallback(double at, std::function<void()> callback, const char* what) {
    if (!Editable(what)) return;
    at = std::max(0.0, at);
    // A callback has no length and leaves lastPlaced alone, so a later Join still lines up with
    // the last tween or pause.
    node_->items.push_back({nullptr, std::move(callback), at, at, false});
    node_->duration = std::max(node_->duration, at);
}

}  // namespace fl
