#pragma once
// LevelBallPrefabs: a level's own list of launchable piece templates, which scene bindings can hand to the
// piece queue.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class BallSpawner;

class LevelBallPrefabs : public Component {
  public:
    static void Describe(TypeBuilder<LevelBallPrefabs>& t);

    std::vector<Ref<GameObject>> levelPrefabs;

    void ConfigureBallSpawner(const Ref<BallSpawner>& spawner);
};

}  // namespace fl
