#include "hud/PowerUpMarks.h"

#include "economy/PowerUpManager.h"
#include "flow/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace fl {

void PowerUpMarks::Describe(TypeBuilder<PowerUpMarks>& t) {
    t.Field("freeDropGroup", &PowerUpMarks::freeDropGroup);
    t.Field("smashGroup", &PowerUpMarks::smashGroup);
    t.Field("swapGroup", &PowerUpMarks::swapGroup);
    t.Field("unofferedAlpha", &PowerUpMarks::unofferedAlpha);
    t.Field("freeDropArmedMark", &PowerUpMarks::freeDropArmedMark);
    t.Field("smashHint", &PowerUpMarks::smashHint);
}

void PowerUpMarks::Start() {
    powerUps_ = FindObjectOfType<PowerUpManager>();
    Update();
}

namespace {

void ShowOffered(const Ref<CanvasGroup>& group, bool offered, float unofferedAlpha) {
    if (group) group->SetAlpha(offered ? 1.0f : unofferedAlpha);
}

void ShowWhile(const Ref<GameObject>& object, bool on) {
    if (object && object->activeSelf() != on) object->SetActive(on);
}

}  // namespace

void PowerUpMarks::Update() {
    if (const LevelManager* level = LevelManager::Instance.get()) {
        ShowOffered(freeDropGroup, level->enableFreeDrop, unofferedAlpha);
        ShowOffered(smashGroup, level->enableSmash, unofferedAlpha);
        ShowOffered(swapGroup, level->enableSwap, unofferedAlpha);
    }
    ShowWhile(freeDropArmedMark, GameManager::HasFreeDrop);
    ShowWhile(smashHint, powerUps_ && powerUps_->IsSmashActive());
}

}  // namespace fl
