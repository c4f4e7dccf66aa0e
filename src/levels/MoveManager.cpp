#include "levels/MoveManager.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "game/InstanceClaim.h"
#include "game/PlayEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"
#include "platform/ui/Label.h"

namespace fl {

Ref<MoveManager> MoveManager::Instance;

void MoveManager::Describe(TypeBuilder<MoveManager>& t) {
    t.Field("moveText", &MoveManager::moveText);
    t.Field("startingMoves", &MoveManager::startingMoves);
    t.State("currentMoves", &MoveManager::currentMoves);
}

void MoveManager::Awake() {
    ClaimInstance(Instance, *this, ClaimRule::PerScene);
}

void MoveManager::Start() {
    // A copy that removed itself at creation leaves the label to the registered counter.
    if (Instance.get() != this) return;
    UpdateMoveText();
}

void MoveManager::InitializeMoves(int max) {
    startingMoves = max;
    currentMoves = max;
    SetMoveUIActive(max > 0);
    UpdateMoveText();
}

void MoveManager::SetMoveUIActive(bool isActive) {
    if (moveText) moveText->gameObject().SetActive(isActive);
}

void MoveManager::UpdateMoveText() {
    if (!moveText) return;
    moveText->SetText(startingMoves > 0 ? "Moves: " + ToText(currentMoves) : "");
}

void MoveManager::DeductMove() {
    if (startingMoves <= 0) return;
    if (GameManager::IsGameOver) return;
    if (GameManager::HasFreeDrop) {
        GameManager::HasFreeDrop = false;
        return;
    }
    currentMoves = std::max(0, currentMoves - 1);
    UpdateMoveText();
    // At once, in the frame of the throw: the panel freezes the game before the last piece can land.
    if (currentMoves <= 0)
        if (GameManager* game = FindObjectOfType<GameManager>())
            game->ShowGameOverPanel(false, LossReason::Moves);
}

void MoveManager::RestoreMove() {
    if (startingMoves <= 0) return;
    ++currentMoves;
    UpdateMoveText();
    Events::Publish(MoveRestored{});
}

}  // namespace fl
