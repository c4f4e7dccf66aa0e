#pragma once
// MoveManager: the level's move budget. Each throw costs a move unless a Free Drop is pending; spending the
// last one shows the game-over panel in the same frame. A budget of 0 or less means no limit and no label.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;

class MoveManager : public Component {
  public:
    static void Describe(TypeBuilder<MoveManager>& t);

    static Ref<MoveManager> Instance;

    Ref<Label> moveText;
    int startingMoves = 10;
    int currentMoves = 0;

    void Awake() override;
    void Start() override;

    void InitializeMoves(int max);
    void SetMoveUIActive(bool isActive);
    void UpdateMoveText();
    void DeductMove();
    void RestoreMove();
};

}  // namespace fl
