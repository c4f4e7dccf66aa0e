#pragma once
// Something given during play shown arriving where it counts: a label that reads what was given ("+60 s",
// "+5 moves") flies from a place in its parent to the parent's middle (the counter it adds to) and fades
// there, in real time, since a Continue leaves the game paused.
#include <string>

#include <glm/vec2.hpp>

#include "platform/tween/Sequence.h"

namespace fl {

class Label;

// Shows `label` with `text` at `from` and flies it in over `duration` seconds; it is switched off when it
// has faded. An empty sequence when the label is not a UI object.
Sequence FlyArrival(Label& label, const std::string& text, glm::vec2 from, float duration);

}  // namespace fl
