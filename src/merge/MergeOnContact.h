#pragma once
// MergeOnContact: the merge rule every piece carries. Two touching pieces of one tier are claimed at once
// and replaced by one piece of the next tier (or the win piece with its show); a piece resting too high for
// too long starts the game-over countdown; a piece that falls below the board is removed.
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Ease.h"

namespace fl {

class Collider;
class Rigidbody;

class MergeOnContact : public Component {
  public:
    static void Describe(TypeBuilder<MergeOnContact>& t);

    // Every piece made by a merge is created with this rotation; the win piece turns to the second one.
    static const glm::quat SpawnRotation;       // Euler (-80, 0, 0)
    static const glm::quat FinalPieceRotation;  // Euler (-88.85, 0, 179.39)

    // The object's name with every "(Clone)" removed and white space trimmed at both ends.
    static std::string TierName(std::string_view objectName);

    // Designer settings. Those describing a merge are read from the piece that performs it.
    Ref<GameObject> nextPrefab;
    Ref<GameObject> mergeVFX;
    float popInDuration = 0.2f;
    Ease popInEase = Ease::OutBack;
    bool triggersWinWhenCreated = false;
    float finalHoldDelay = 0.35f;
    float finalRiseHeight = 20.0f;
    float finalRestingHeightOffset = 2.0f;
    float stuckCheckDelay = 5.0f;
    float maxVelocityForStuck = 0.1f;
    float stuckYThreshold = 7.0f;
    float removeBelowHeight = -10.0f;  // world height under the board; a piece below it is removed

    // State.
    Ref<Rigidbody> rb;
    Ref<Collider> myCollider;
    bool hasMerged = false;
    bool isCheckingForStuck = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    Routine InitialSettleCheck();
    void StartStuckCheck();
    Routine CheckIfStuckRoutine();
    Routine MergeSequence(Ref<MergeOnContact> other, glm::vec3 mergePoint);
    void CleanupOriginalPiece(GameObject* piece);
    // How many tiers lie above the piece this one merges into (0 when that is the top tier, or this piece
    // has no next tier).
    int TiersAboveResult() const;
    Routine EnableColliderAfterDelay(Ref<Collider> col);
};

}  // namespace fl
