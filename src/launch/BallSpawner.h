#pragma once
// BallSpawner: the two-slot queue of launchable pieces. The current piece waits at the spawn point, held by
// the slingshot; the next piece is shown at the display point as a preview that neither falls, collides nor
// merges. After each throw the preview itself moves to the spawn point 1.2 s of game time later, and a fresh
// preview is drawn. The Swap power-up exchanges the two pieces.
//
// A current piece that disappears while it waits (merged by a flying piece of its tier, or removed) is
// replaced as after a throw, so the slingshot is never left empty for good.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class SlingshotNoRigidbody;

class BallSpawner : public Component {
  public:
    static void Describe(TypeBuilder<BallSpawner>& t);

    // Seconds of game time from a throw to the promotion of the preview.
    static constexpr float PromoteDelay = 1.2f;

    Ref<Transform> spawnPoint;
    Ref<Transform> nextBallDisplayPoint;
    std::vector<Ref<GameObject>> ballPrefabs;
    Ref<Button> swapButton;  // held for the scene's wiring only
    Ref<SlingshotNoRigidbody> slingshotScript;
    Ref<GameObject> currentBallPrefab;
    Ref<GameObject> nextBallPrefab;
    Ref<GameObject> currentBallInstance;  // none from a throw until the next promotion
    Ref<GameObject> nextBallInstance;
    glm::quat spawnRotation;  // (-80, 0, 0) degrees

    BallSpawner();

    void Start() override;
    void Update() override;

    // None when that slot is empty.
    Transform* GetCurrentBallTransform() const;
    Transform* GetNextBallTransform() const;

    void OnBallReleased();
    void PromoteNextBall();
    void SwapNextBall();
    // Replaces the template list when `prefabs` holds at least one entry; only later draws use it.
    void SetAvailableBallPrefabs(const std::vector<Ref<GameObject>>& prefabs);

  private:
    Ref<GameObject> GetRandomBallPrefab();
    void SpawnCurrentBall();
    void ShowNextBall();
    void MakeBallDisplayOnly(GameObject& ball);
    void MakeBallInteractive(GameObject& ball);
    void PlaceAtSpawnPoint(GameObject& ball);
    bool CurrentBallGone() const;

    bool holdsCurrent_ = false;       // a current piece was placed and not yet thrown
    bool promotionDeferred_ = false;  // a promotion came due while paused
};

}  // namespace fl
