/*
 * Plays the root tweens held in roots_ and removes them once they end. Add appends to that list
 * and OnTweens advances each playable entry. The kill calls only set state on the nodes, so
 * indices stay valid while callbacks run. Compact, called at the end of the step, is the one place
 * that erases entries.
 */
#include "platform/tween/TweenManager.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/TweenNode.h"

namespace fl {

TweenManager::~TweenManager() {
    for (auto& n : roots_) {
        detail::KillNode(*n);
        detail::Release(*n);
    }
}

TweenManager& TweenManager::Of(Engine& engine) {
    if (TweenManager* m = engine.GetService<TweenManager>()) return *m;
    return engine.AddService<TweenManager>();
}

void TweenManager::Add(std::shared_ptr<detail::TweenNode> node) {
    if (node) roots_.push_back(std::move(node));
}

void TweenManager::OnTweens() {
    const TimeState& t = Engine::Current().time();
    // By index, over the tweens present when the step began: callbacks may add, kill or nest tweens.
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference is to the node itself, so it survives a callback's Add reallocating
        // roots_.
        detail::TweenNode& n = *roots_[i];
        if (n.killed || n.complete || n.nested) continue;
        try {
            detail::UpdateRoot(n, n.realTime ? t.unscaledDeltaTime : t.deltaTime);
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween failed and was killed: ") + e.what());
            // The throw skipped UpdateRoot's own reset of busy. Catching per tween lets the rest
            // still play this frame.
            n.busy = false;
            detail::KillNode(n);
        } catch (...) {
            Log::Error("Tween failed with an unknown exception and was killed");
            n.busy = false;
            detail::KillNode(n);
        }
    }
    Compact();
}

void TweenManager::Compact() {
    std::vector<std::shared_ptr<detail::TweenNode>> done;
    std::erase_if(roots_, [&](std::shared_ptr<detail::TweenNode>& n) {
        // Dropped without Release, since the sequence still needs its animator and callbacks.
        if (n->nested) return true;  // its sequence owns it now
        if (!n->killed && !n->complete) return false;
        done.push_back(n);
        return true;
    });
    // Released only after the erase: destroying what callbacks captured can run other code, which
    // must not meet a half-erased roots_.
    for (auto& n : done)
        detail::Release(*n);
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
    int killed = 0;
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenNode> n = roots_[i];  // a completing tween's callback may add tweens
        if (n->killed || n->complete || n->nested || !pred(*n)) continue;
        ++killed;
        if (complete) detail::FinishNow(*n);
        // A tween killed from its own callback is busy, so FinishNow only sets finishRequested;
        // killing it here would stop UpdateRoot from finishing it afterwards.
        if (!n->finishRequested) detail::KillNode(*n);
    }
    return killed;
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
    return KillWhere([&](const detail::TweenNode& n) { return detail::Touches(n, &target); }, complete);
}

int TweenManager::KillTweensLinkedTo(const GameObject& object, bool complete) {
    const auto& life = static_cast<const Object&>(object).lifeToken();
    // Compares the root's own link only; unlike Touches, it does not look into a sequence's items.
    return KillWhere([&](const detail::TweenNode& n) { return n.linkLife == life; }, complete);
}

void TweenManager::KillAll(bool complete) {
    KillWhere([](const detail::TweenNode&) { return true; }, complete);
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (const auto& r : roots_)
        if (!r->killed && !r->complete && !r->nested && !detail::TargetGone(*r)) ++n;
    return n;
}

int KillTweensOf(const Object& target, bool complete) {
    if (!Engine::HasCurrent()) return 0;
    // Looks the service up without Of, so a kill request never creates a manager.
    TweenManager* m = Engine::Current().GetService<TweenManager>();
    return m ? m->KillTweensOf(target, complete) : 0;
}

}  // namespace fl
