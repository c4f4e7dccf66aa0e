#pragma once
// The physics settings file (data/physics.json): layer names, which layer pairs do not collide, and whether
// queries hit triggers. Every key is optional; a missing file leaves the defaults.
//
//   {
//     "layers": { "8": "Ball", "9": "Board" },
//     "ignoreCollisions": [ ["Ball", "UI"], [9, 5] ],
//     "queriesHitTriggers": true
//   }
//
// Loading resets the collision matrix to "everything collides" before applying the file's pairs.
#include <string>

#include "platform/core/Status.h"

namespace fl {

Status LoadPhysicsSettings(const std::string& path);
// The same from text already read; `where` names the source in messages.
Status ApplyPhysicsSettings(const std::string& text, const std::string& where);

}  // namespace fl
