/*
 * Sorts pieces entering a trigger volume by speed and ties the counted ones to the game manager's
 * countdown. A fast piece waits in passing_, which FixedUpdate polls until it slows; a slow one
 * goes straight to Count. Both routes end in Count, which may start the countdown, while
 * OnTriggerExit undoes the entry and cancels the countdown at zero.
 */
#include "flow/GameBoundary.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "flow/GameManager.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace fl {

namespace {

// A piece is whatever carries the merge rule on the collider's own object.
bool IsPiece(const Collider& collider) {
    return collider.gameObject().GetComponent<MergeOnContact>() != nullptr;
}

}  // namespace

void GameBoundary::Describe(TypeBuilder<GameBoundary>& t) {
    t.Field("minVelocityToIgnore", &GameBoundary::minVelocityToIgnore);
    t.State("ballCount", &GameBoundary::ballCount);
    t.State("isCountdownRunning", &GameBoundary::isCountdownRunning);
}

void GameBoundary::OnTriggerEnter(Collider& other) {
    if (!IsPiece(other)) return;
    // A collider without a rigidbody has no speed to test and is counted at once. The comparison
    // is strict: at the default limit, a speed of exactly 0.5 counts.
    if (const Rigidbody* body = other.attachedRigidbody();
        body && glm::length(body->velocity()) > minVelocityToIgnore) {
        Log::Info("🚫 Boundary: Ball entered while moving fast — ignoring for now.");
        passing_.emplace_back(&other);
        return;
    }
    Count(other);
}

void GameBoundary::FixedUpdate() {
    // A passing piece that has slowed down inside stays: it counts as if it had come in slowly.
    std::erase_if(passing_, [](const Ref<Collider>& c) { return !c; });
    // The index advances only past pieces that stay, because erasing moves the next one into the
    // current slot.
    for (size_t i = 0; i < passing_.size();) {
        const Rigidbody* body = passing_[i]->attachedRigidbody();
        if (body && glm::length(body->velocity()) > minVelocityToIgnore) {
            ++i;
            continue;
        }
        // Copied first, since erase destroys the element. Leaving passing_ before Count keeps the
        // piece out of both lists at once.
        Ref<Collider> slowed = passing_[i];
        passing_.erase(passing_.begin() + static_cast<std::ptrdiff_t>(i));
        Count(*slowed);
    }
}

void GameBoundary::Count(Collider& piece) {
    ++ballCount;
    counted_.emplace_back(&piece);
    // Tested after the piece is recorded, so the count includes pieces that arrive during a
    // countdown.
    if (isCountdownRunning || GameManager::IsGameOver) return;
    GameManager* manager = engine().FindObjectOfType<GameManager>();
    if (!manager) return;
    isCountdownRunning = true;
    manager->StartGameOverCountdown();
    Log::Info("🟠 Boundary: Countdown started. Current balls in zone: " + ToText(ballCount));
}

void GameBoundary::OnTriggerExit(Collider& other) {
    if (!IsPiece(other)) return;
    // A piece passing through was never counted, so its leaving takes nothing off the count.
    auto passing = std::find_if(passing_.begin(), passing_.end(),
                                [&](const Ref<Collider>& c) { return c.get() == &other; });
    if (passing != passing_.end()) {
        passing_.erase(passing);
        return;
    }
    std::erase_if(counted_, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
    // The clamp covers pieces still inside when ResetTriggerState zeroed the count: their later
    // exits leave it at 0.
    ballCount = std::max(0, ballCount - 1);
    if (ballCount == 0 && isCountdownRunning) {
        CancelCountdown();
        Log::Info("🟢 Boundary: Countdown canceled. All balls exited the zone.");
    }
}

void GameBoundary::CancelCountdown() {
    if (GameManager* manager = engine().FindObjectOfType<GameManager>()) manager->CancelGameOverCountdown();
    ResetTriggerState();
}

std::vector<Collider*> GameBoundary::countedPieces() const {
    std::vector<Collider*> out;
    for (const Ref<Collider>& c : counted_)
        if (c && c->enabled()) out.push_back(c.get());
    return out;
}

// Leaves passing_ alone, so a fast piece still inside can be counted after the reset.
void GameBoundary::ResetTriggerState() {
    isCountdownRunning = false;
    ballCount = 0;
    counted_.clear();
    Log::Info("🔄 Game Boundary trigger state reset.");
}

}  // namespace fl
