#pragma once
// What happens in play, told to whatever shows it beyond the rules (platform/core/Events.h). The rules
// publish these and go on; the listeners each event names hear it at the engine's next dispatch point, in
// the order named. A rule never learns who listened, so nothing that shows a moment can change its outcome.
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Events.h"

namespace fl {

class EndlessScore;
class GameObject;
class MergeFeedback;
class MergeStaging;
class MovesArrival;
class ThrowGuide;

// The slingshot let a piece go.
struct PieceThrown {
    using HeardBy = fl::HeardBy<ThrowGuide>;
};

// Two pieces were claimed by a merge at `point`, making a piece of the tier named `tier`, `tiersAbove`
// tiers below the top one. `comboStep` is the merge's step in a chain of merges close together (1 for a
// merge that starts one). `winShow`: the new piece is a win piece that rises and comes to rest out of play
// in its show (not on an endless board, where the top tier stays in play). `first` performs the merge and
// `second` is its partner; `made` is the new piece (none for two pieces of the top tier).
struct PiecesMerged {
    glm::vec3 point{0.0f};
    std::string tier;
    int tiersAbove = 0;
    int comboStep = 1;
    bool winShow = false;
    Ref<GameObject> first, second, made;
    using HeardBy = fl::HeardBy<MergeFeedback, EndlessScore, MergeStaging>;
};

// A win piece was counted at `point`.
struct WinPieceBuilt {
    glm::vec3 point{0.0f};
    using HeardBy = fl::HeardBy<MergeFeedback>;
};

// A merge's sequence ended (the new piece handed to physics, the win piece's show held, or the top tier's
// pair cleared).
struct MergeFinished {
    glm::vec3 point{0.0f};
    using HeardBy = fl::HeardBy<>;
};

// A move was given back (a Continue's bonus moves, one at a time, or Free Drop's).
struct MoveRestored {
    using HeardBy = fl::HeardBy<MovesArrival>;
};

// Smash mode started (`active`) or ended.
struct SmashModeChanged {
    bool active = false;
    using HeardBy = fl::HeardBy<>;
};

}  // namespace fl
