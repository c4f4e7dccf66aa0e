// The merge rule. What it guarantees:
// - A pair is claimed (hasMerged on both, routines stopped, colliders off) inside the first contact callback,
//   before any other callback of the step can run, so the pair's second callback and any third piece of the
//   tier touching in the same step are ignored: one merge per pair, never a piece in two merges.
// - The merge's settings come from the performing piece; of the new piece only triggersWinWhenCreated and
//   nextPrefab are read, to tell a win piece.
// - Every wait and tween runs on game time; a routine owned by a piece dies with it, which is why the new
//   piece's collider comes back through a routine on the new piece, which outlives the performer.
#include "merge/MergeOnContact.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "levels/LevelManager.h"
#include "merge/MergeCombo.h"
#include "merge/ObjectiveBuildingAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/WaitForCompletion.h"

namespace fl {

const glm::quat MergeOnContact::SpawnRotation = QuatFromEuler({-80.0f, 0.0f, 0.0f});
const glm::quat MergeOnContact::FinalPieceRotation = QuatFromEuler({-88.85f, 0.0f, 179.39f});

namespace {

void Freeze(Rigidbody* body) {
    if (!body) return;
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
}

// A finished merge rescues the player from a running countdown (the manager acts only while it runs).
void EndStep(Engine& engine, const glm::vec3& mergePoint) {
    GameManager* manager = engine.FindObjectOfType<GameManager>();
    if (GameManager::IsGameOver && manager) manager->CancelGameOverCountdown();
    Events::Publish(MergeFinished{mergePoint});
}

// The one place a win piece is counted, by the win-piece and the top-tier branch alike: the level first.
void CountWinPiece(const glm::vec3& mergePoint) {
    if (LevelManager::Instance) LevelManager::Instance->OnWinPieceCreated(mergePoint);
    Events::Publish(WinPieceBuilt{mergePoint});
}

bool TopTierStaysInPlay() {
    return LevelManager::Instance && LevelManager::Instance->topTierStaysInPlay;
}

// A piece of this tier, made by a merge, is a win piece.
bool IsWinPiece(const MergeOnContact* made) {
    return made && (made->triggersWinWhenCreated || !made->nextPrefab);
}

}  // namespace

void MergeOnContact::Describe(TypeBuilder<MergeOnContact>& t) {
    t.Field("nextPrefab", &MergeOnContact::nextPrefab);
    t.Field("mergeVFX", &MergeOnContact::mergeVFX);
    t.Field("popInDuration", &MergeOnContact::popInDuration);
    t.Field("popInEase", &MergeOnContact::popInEase);
    t.Field("triggersWinWhenCreated", &MergeOnContact::triggersWinWhenCreated);
    t.Field("finalHoldDelay", &MergeOnContact::finalHoldDelay);
    t.Field("finalRiseHeight", &MergeOnContact::finalRiseHeight);
    t.Field("finalRestingHeightOffset", &MergeOnContact::finalRestingHeightOffset);
    t.Field("stuckCheckDelay", &MergeOnContact::stuckCheckDelay);
    t.Field("maxVelocityForStuck", &MergeOnContact::maxVelocityForStuck);
    t.Field("stuckYThreshold", &MergeOnContact::stuckYThreshold);
    t.Field("removeBelowHeight", &MergeOnContact::removeBelowHeight);
    t.State("rb", &MergeOnContact::rb);
    t.State("myCollider", &MergeOnContact::myCollider);
    t.State("hasMerged", &MergeOnContact::hasMerged);
    t.State("isCheckingForStuck", &MergeOnContact::isCheckingForStuck);
}

std::string MergeOnContact::TierName(std::string_view objectName) {
    static constexpr std::string_view kClone = "(Clone)";
    std::string name(objectName);
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    return std::string(Trim(name));
}

int MergeOnContact::TiersAboveResult() const {
    // Bounded, so that a chain a designer closed into a loop still ends.
    constexpr int kLongestChain = 32;
    int above = 0;
    const MergeOnContact* tier = nextPrefab ? nextPrefab->GetComponent<MergeOnContact>() : nullptr;
    while (tier && tier->nextPrefab && above < kLongestChain) {
        ++above;
        tier = tier->nextPrefab->GetComponent<MergeOnContact>();
    }
    return above;
}

void MergeOnContact::Awake() {
    // Looked up here too, so a piece that touches another before its first frame still has its body.
    rb = GetComponent<Rigidbody>();
    myCollider = GetComponent<Collider>();
}

void MergeOnContact::Start() {
    rb = GetComponent<Rigidbody>();
    myCollider = GetComponent<Collider>();
    if (rb) rb->SetFreezeRotation(true);
    StartRoutine(InitialSettleCheck());
}

void MergeOnContact::FixedUpdate() {
    if (gameObject().destroyQueued()) return;
    glm::vec3 at = transform().position();
    if (at.y >= removeBelowHeight) return;
    Log::Warning("Piece " + gameObject().name() + " fell below the board (height " + ToText(at.y) +
                 ") and was removed.");
    Destroy(&gameObject());
}

void MergeOnContact::OnCollisionEnter(const Collision& collision) {
    if (GameManager::IsPaused) return;
    if (!collision.gameObject) return;
    MergeOnContact* other = collision.gameObject->GetComponent<MergeOnContact>();
    if (!other || other == this) return;
    if (hasMerged || other->hasMerged) return;
    if (TierName(gameObject().name()) != TierName(other->gameObject().name())) return;

    for (MergeOnContact* piece : {this, other}) {
        piece->hasMerged = true;
        piece->StopAllRoutines();
        piece->isCheckingForStuck = false;
        if (piece->myCollider) piece->myCollider->SetEnabled(false);
    }
    glm::vec3 mergePoint = (transform().position() + other->transform().position()) * 0.5f;
    StartRoutine(MergeSequence(other, mergePoint));
}

Routine MergeOnContact::InitialSettleCheck() {
    co_await WaitForSeconds(0.5f);
    StartStuckCheck();
}

void MergeOnContact::StartStuckCheck() {
    if (isCheckingForStuck || hasMerged || GameManager::IsGameOver) return;
    isCheckingForStuck = true;
    StartRoutine(CheckIfStuckRoutine());
}

Routine MergeOnContact::CheckIfStuckRoutine() {
    auto moving = [this] { return rb && glm::length(rb->velocity()) >= maxVelocityForStuck; };
    co_await WaitUntil([this, moving] { return !moving() || hasMerged || GameManager::IsGameOver; });
    if (GameManager::IsGameOver || hasMerged) {
        isCheckingForStuck = false;
        co_return;
    }
    float timer = 0.0f;
    while (true) {
        if (timer >= stuckCheckDelay) {
            if (transform().position().y > stuckYThreshold && !GameManager::IsGameOver) {
                if (GameManager* manager = engine().FindObjectOfType<GameManager>())
                    manager->StartGameOverCountdown(&gameObject());
            }
            isCheckingForStuck = false;
            co_return;
        }
        if (moving() || hasMerged || GameManager::IsGameOver) {
            // Moving again: a fresh check waits for rest first.
            isCheckingForStuck = false;
            StartStuckCheck();
            co_return;
        }
        timer += Time::fixedDeltaTime();
        co_await NextPhysicsStep();
    }
}

Routine MergeOnContact::MergeSequence(Ref<MergeOnContact> other, glm::vec3 mergePoint) {
    Freeze(rb.get());
    if (other) Freeze(other->rb.get());
    // The chain step lifts the pop a semitone a step on top of its tier's pitch, and goes out with the
    // merge to whatever shows it.
    int chainStep = 1;
    if (MergeCombo* combo = FindObjectOfType<MergeCombo>()) chainStep = combo->OnMergeStarted();
    // Whatever shows the merge keeps clear of a win piece's show (made out of play, off an endless board).
    bool winShow =
        nextPrefab && IsWinPiece(nextPrefab->GetComponent<MergeOnContact>()) && !TopTierStaysInPlay();
    // Told once the new piece exists (listeners hear it after this step either way).
    PiecesMerged merged{mergePoint,
                        TierName(nextPrefab ? nextPrefab->name() : gameObject().name()),
                        TiersAboveResult(),
                        chainStep,
                        winShow,
                        &gameObject(),
                        other ? &other->gameObject() : nullptr,
                        {}};
    if (SoundManager::Instance) {
        float chainPitch = std::exp2(static_cast<float>(MergeCombo::ChainSemitones(chainStep)) / 12.0f);
        SoundManager::Instance->PlaySound("Merge", SoundManager::MergePitch(TiersAboveResult()) * chainPitch);
    }
    if (mergeVFX) {
        GameObject* effect =
            Instantiate(*mergeVFX, mergePoint + glm::vec3(0.0f, 0.5f, 0.0f), glm::quat(1, 0, 0, 0));
        if (effect) {
            effect->transform().SetLocalScale(glm::vec3(1.5f));
            Destroy(effect, 2.0f);
        }
    }

    if (!nextPrefab) {
        Events::Publish(merged);
        // Top tier: this piece stays, claimed and frozen; the other one goes.
        CountWinPiece(mergePoint);
        co_await WaitForSeconds(0.1f);
        if (other) CleanupOriginalPiece(&other->gameObject());
        EndStep(engine(), mergePoint);
        co_return;
    }

    Ref<GameObject> spawned = Instantiate(*nextPrefab, mergePoint, SpawnRotation);
    merged.made = spawned;
    Events::Publish(merged);
    if (!spawned) {
        EndStep(engine(), mergePoint);
        co_return;
    }
    Ref<Rigidbody> spawnedRb = spawned->GetComponent<Rigidbody>();
    Ref<Collider> spawnedCol = spawned->GetComponent<Collider>();
    Ref<MergeOnContact> spawnedMerge = spawned->GetComponent<MergeOnContact>();
    Freeze(spawnedRb.get());
    if (spawnedCol) spawnedCol->SetEnabled(false);
    glm::vec3 targetScale = spawned->transform().localScale();
    spawned->transform().SetLocalScale(glm::vec3(0.0f));

    bool winPiece = IsWinPiece(spawnedMerge.get());
    // On an endless board the level's rules keep the top tier in play, a piece like any other.
    bool endless = winPiece && TopTierStaysInPlay();
    if (endless) LevelManager::Instance->KeepInPlay(*spawnedMerge);
    if (winPiece && !endless) {
        // The win piece is a display, out of play for good: it never merges and is never judged stuck.
        spawnedMerge->hasMerged = true;
        float restingOffset = finalRestingHeightOffset;
        if (myCollider) myCollider->SetEnabled(false);
        for (Renderer* renderer : gameObject().GetComponentsInChildren<Renderer>(true))
            renderer->SetEnabled(false);
        if (other) CleanupOriginalPiece(&other->gameObject());

        Transform& t = spawned->transform();
        Sequence show = Sequence::Create();
        show.Append(ScaleTo(t, targetScale * 1.2f, 0.3f).SetEase(Ease::OutBack))
            .Join(MoveYTo(t, t.position().y + finalRiseHeight, 0.8f).SetEase(Ease::OutCubic))
            .Join(RotateTo(t, EulerFromQuat(FinalPieceRotation), 0.8f).SetEase(Ease::OutCubic))
            .Append(ScaleTo(t, targetScale, 0.25f).SetEase(Ease::InOutSine))
            .Join(MoveTo(t, {mergePoint.x, mergePoint.y + restingOffset, mergePoint.z}, 0.5f)
                      .SetEase(Ease::InOutSine));
        show.SetLink(*spawned);
        co_await WaitForCompletion(show);

        CountWinPiece(mergePoint);
        co_await WaitForSeconds(finalHoldDelay);
        Destroy(&gameObject());
        EndStep(engine(), mergePoint);
        co_return;
    }

    spawned->transform().SetRotation(SpawnRotation);
    ScaleTo(spawned->transform(), targetScale, popInDuration).SetEase(popInEase);
    co_await WaitForSeconds(popInDuration + Time::fixedDeltaTime());

    // From here to the end in one frame, so this piece's removal at the end of it cuts nothing short.
    CleanupOriginalPiece(&gameObject());
    if (other) CleanupOriginalPiece(&other->gameObject());
    if (spawnedRb) {
        spawnedRb->SetIsKinematic(false);
        spawnedRb->SetUseGravity(true);
        spawnedRb->SetVelocity(glm::vec3(0.0f));
        spawnedRb->SetAngularVelocity(glm::vec3(0.0f));
        spawnedRb->SetFreezeRotation(true);
    }
    if (spawnedCol && spawnedMerge)
        spawnedMerge->StartRoutine(spawnedMerge->EnableColliderAfterDelay(spawnedCol));
    EndStep(engine(), mergePoint);
}

void MergeOnContact::CleanupOriginalPiece(GameObject* piece) {
    if (!piece || !piece->IsAlive()) return;
    if (auto* animator = piece->GetComponent<ObjectiveBuildingAnimator>())
        animator->StartImmediateDestruction();
    else
        Destroy(piece);
}

Routine MergeOnContact::EnableColliderAfterDelay(Ref<Collider> col) {
    co_await NextPhysicsStep();
    if (col) col->SetEnabled(true);
    StartStuckCheck();
}

}  // namespace fl
