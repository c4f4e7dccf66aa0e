/*
 * Runs a two-slot queue on game events. Start draws two templates and fills both slots; after that
 * a throw, reported through OnBallReleased, or a loss noticed by Update empties the current slot
 * and schedules PromoteNextBall, which moves the preview up and draws a new one. holdsCurrent_
 * tells a slot emptied by a throw from one whose piece vanished. A promotion that falls due during
 * a pause is remembered and run by Update. Templates and instances move together, so each slot's
 * template matches the piece in it.
 */
#include "launch/BallSpawner.h"

#include "flow/GameManager.h"
#include "launch/SlingshotNoRigidbody.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace fl {

void BallSpawner::Describe(TypeBuilder<BallSpawner>& t) {
    t.Field("spawnPoint", &BallSpawner::spawnPoint);
    t.Field("nextBallDisplayPoint", &BallSpawner::nextBallDisplayPoint);
    t.Field("ballPrefabs", &BallSpawner::ballPrefabs);
    t.Field("swapButton", &BallSpawner::swapButton);
    t.Field("slingshotScript", &BallSpawner::slingshotScript);
    t.Field("spawnRotation", &BallSpawner::spawnRotation);
    t.State("currentBallPrefab", &BallSpawner::currentBallPrefab);
    t.State("nextBallPrefab", &BallSpawner::nextBallPrefab);
    t.State("currentBallInstance", &BallSpawner::currentBallInstance);
    t.State("nextBallInstance", &BallSpawner::nextBallInstance);
}

BallSpawner::BallSpawner() : spawnRotation(QuatFromEuler({-80.0f, 0.0f, 0.0f})) {}

// Both templates are drawn first because the two calls below read them. With an empty template
// list both stay null and both slots stay empty.
void BallSpawner::Start() {
    currentBallPrefab = GetRandomBallPrefab();
    nextBallPrefab = GetRandomBallPrefab();
    SpawnCurrentBall();
    ShowNextBall();
}

void BallSpawner::Update() {
    // The flag is cleared before the call, so a deferred promotion runs once, on the first update
    // after the pause.
    if (promotionDeferred_ && !GameManager::IsPaused) {
        promotionDeferred_ = false;
        PromoteNextBall();
    }
    // Between a throw and the next promotion the slot is empty on purpose and holdsCurrent_ is
    // false. Without that test every frame of the wait would schedule another promotion.
    if (!holdsCurrent_ || !CurrentBallGone()) return;
    // The waiting piece was merged into a flying one or removed: refill the slingshot as after a throw.
    if (slingshotScript && currentBallInstance && slingshotScript->ball == &currentBallInstance->transform())
        slingshotScript->RemoveCurrentBall();
    currentBallInstance = nullptr;
    holdsCurrent_ = false;
    Invoke(&BallSpawner::PromoteNextBall, PromoteDelay);
}

// A piece can still be referenced after it has stopped being usable: queued for destruction,
// inactive, or already marked as merged. Each of these counts as gone, as does an empty reference.
bool BallSpawner::CurrentBallGone() const {
    if (!currentBallInstance) return true;
    const GameObject& piece = *currentBallInstance;
    if (piece.destroyQueued() || !piece.activeInHierarchy()) return true;
    if (const auto* merge = piece.GetComponent<MergeOnContact>(); merge && merge->hasMerged) return true;
    return false;
}

Transform* BallSpawner::GetCurrentBallTransform() const {
    return currentBallInstance ? &currentBallInstance->transform() : nullptr;
}

Transform* BallSpawner::GetNextBallTransform() const {
    return nextBallInstance ? &nextBallInstance->transform() : nullptr;
}

Ref<GameObject> BallSpawner::GetRandomBallPrefab() {
    if (ballPrefabs.empty()) {
        Log::Error("No ball prefabs assigned to BallSpawner!");
        return nullptr;
    }
    return ballPrefabs[static_cast<size_t>(Random::Range(static_cast<int>(ballPrefabs.size())))];
}

// Without a spawn point the piece keeps its position but still takes the spawn rotation.
void BallSpawner::PlaceAtSpawnPoint(GameObject& ball) {
    glm::vec3 at = spawnPoint ? spawnPoint->position() : ball.transform().position();
    ball.transform().SetPositionAndRotation(at, spawnRotation);
}

// The slot is emptied before the checks, so a missing template or spawn point leaves it plainly
// empty and Update does not report a loss.
void BallSpawner::SpawnCurrentBall() {
    if (currentBallInstance) Destroy(currentBallInstance.get());
    currentBallInstance = nullptr;
    holdsCurrent_ = false;
    if (!currentBallPrefab) return;
    if (!spawnPoint) {
        Log::Error("Spawn Point is not assigned in BallSpawner!");
        return;
    }
    GameObject* ball = Instantiate(*currentBallPrefab, spawnPoint->position(), spawnRotation);
    if (auto* rb = ball->GetComponent<Rigidbody>())
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    currentBallInstance = ball;
    holdsCurrent_ = true;
    if (slingshotScript) slingshotScript->AssignNewBall(&ball->transform());
}

// Without a display point this returns before touching the slot.
void BallSpawner::ShowNextBall() {
    if (!nextBallDisplayPoint) {
        Log::Error("Next Ball Display Point is not assigned in BallSpawner!");
        return;
    }
    if (nextBallInstance) Destroy(nextBallInstance.get());
    nextBallInstance = nullptr;
    if (!nextBallPrefab) return;
    GameObject* ball =
        Instantiate(*nextBallPrefab, nextBallDisplayPoint->position(), nextBallDisplayPoint->rotation());
    MakeBallDisplayOnly(*ball);
    nextBallInstance = ball;
}

// The object is the real next piece, so its parts are switched off rather than removed;
// MakeBallInteractive turns them on again when it moves up.
void BallSpawner::MakeBallDisplayOnly(GameObject& ball) {
    if (auto* rb = ball.GetComponent<Rigidbody>()) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
    }
    if (auto* col = ball.GetComponent<Collider>()) col->SetEnabled(false);
    if (auto* merge = ball.GetComponent<MergeOnContact>()) merge->SetEnabled(false);
}

// The body stays kinematic, as the slingshot holds the piece until the throw. Gravity, which
// MakeBallDisplayOnly turned off, is not restored here: AssignNewBall does that.
void BallSpawner::MakeBallInteractive(GameObject& ball) {
    if (auto* col = ball.GetComponent<Collider>()) col->SetEnabled(true);
    if (auto* merge = ball.GetComponent<MergeOnContact>()) merge->SetEnabled(true);
    if (auto* rb = ball.GetComponent<Rigidbody>()) {
        rb->SetIsKinematic(true);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    }
}

// Called by the slingshot's ReleaseBall. The reference is dropped without destroying the piece,
// which is now in flight, and clearing holdsCurrent_ keeps Update from taking the throw for a
// loss.
void BallSpawner::OnBallReleased() {
    if (GameManager::IsPaused) return;
    currentBallInstance = nullptr;
    holdsCurrent_ = false;
    Invoke(&BallSpawner::PromoteNextBall, PromoteDelay);
}

void BallSpawner::PromoteNextBall() {
    if (GameManager::IsPaused) {
        // Dropping it would leave the slingshot empty for good; it runs once play resumes.
        promotionDeferred_ = true;
        return;
    }
    if (nextBallInstance) {
        currentBallPrefab = nextBallPrefab;
        GameObject& ball = *nextBallInstance;
        // This must be cleared before ShowNextBall runs below, since that destroys whatever the
        // slot still refers to, which would be the piece just promoted.
        nextBallInstance = nullptr;
        // Placed before AssignNewBall, which leaves the piece where it is and draws the band
        // through its position.
        PlaceAtSpawnPoint(ball);
        MakeBallInteractive(ball);
        if (slingshotScript) slingshotScript->AssignNewBall(&ball.transform());
        currentBallInstance = &ball;
        holdsCurrent_ = true;
    } else {
        // No preview to move in (no display point, or it was removed): a fresh piece takes the slot.
        currentBallPrefab = GetRandomBallPrefab();
        SpawnCurrentBall();
    }
    nextBallPrefab = GetRandomBallPrefab();
    ShowNextBall();
}

void BallSpawner::SwapNextBall() {
    if (GameManager::IsPaused || GameManager::IsGameOver) return;
    // CurrentBallGone is asked again because the piece may have merged since the last Update.
    if (!currentBallInstance || !nextBallInstance || CurrentBallGone()) {
        Log::Warning("Cannot swap: Missing current or next ball instance.");
        return;
    }
    // Templates are exchanged here and instances at the end; doing only one would make a slot's
    // template disagree with its piece.
    std::swap(currentBallPrefab, nextBallPrefab);
    if (slingshotScript) slingshotScript->RemoveCurrentBall();

    // These name the objects, not the slots, so they stay correct while the slots are exchanged
    // below. holdsCurrent_ needs no change: a piece waits before and after.
    GameObject& oldCurrent = *currentBallInstance;
    GameObject& oldNext = *nextBallInstance;
    if (nextBallDisplayPoint)
        oldCurrent.transform().SetPositionAndRotation(nextBallDisplayPoint->position(),
                                                      nextBallDisplayPoint->rotation());
    MakeBallDisplayOnly(oldCurrent);
    PlaceAtSpawnPoint(oldNext);
    MakeBallInteractive(oldNext);
    if (slingshotScript) slingshotScript->AssignNewBall(&oldNext.transform());
    std::swap(currentBallInstance, nextBallInstance);

    auto nameOf = [](const Ref<GameObject>& prefab) { return prefab ? prefab->name() : std::string(); };
    Log::Info("Balls swapped. Current: " + nameOf(currentBallPrefab) + ", Next: " + nameOf(nextBallPrefab));
}

void BallSpawner::SetAvailableBallPrefabs(const std::vector<Ref<GameObject>>& prefabs) {
    if (!prefabs.empty()) ballPrefabs = prefabs;
}

}  // namespace fl
