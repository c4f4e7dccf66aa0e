#pragma once
// An engine on the fixed 1/60 step with a few helpers for tween tests.
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace fl::test {

inline constexpr float kStep = 1.0f / 60.0f;

struct TweenFixture {
    Engine engine;

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.Frame(kStep);
    }
    Transform& MakeObject(const char* name = "Piece") { return engine.CreateObject(name)->transform(); }
    TweenManager& tweens() { return TweenManager::Of(engine); }
};

}  // namespace fl::test
