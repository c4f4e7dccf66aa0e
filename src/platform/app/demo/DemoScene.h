#pragma once
// The demo scene built in code, the same objects as data/scenes/demo.json, for runs while scene files cannot
// be loaded yet.
#include "platform/core/Engine.h"

namespace fl {

Status BuildDemoScene(Engine& engine, const SceneEntry& entry, Scene& into);

}  // namespace fl
