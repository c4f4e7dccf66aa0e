#pragma once
// The player's "Graphics" switch: Auto, High or Low, stored as "GraphicsQuality" (0 Auto, 1 High, 2 Low; Auto
// when never set). The renderer knows the tiers; this maps the stored number to its choice and back. A stored
// number that is none of these (a damaged or hand-edited file) reads as Auto, with a warning.
#include "game/StoredKeys.h"
#include "platform/render/RenderQuality.h"

namespace fl {

class Engine;

class GraphicsSettings {
  public:
    static constexpr const char* QualityKey = StoredKeys::GraphicsQuality;

    static QualityChoice Quality();
    // Stores the choice, saves at once, and hands it to the engine's renderer when it has one.
    static void SetQuality(Engine& engine, QualityChoice choice);
    // Auto, High, Low, then Auto again: the switch's order.
    static QualityChoice Next(QualityChoice choice);
};

}  // namespace fl
