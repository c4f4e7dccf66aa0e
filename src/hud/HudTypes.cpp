#include "hud/HudTypes.h"

#include "hud/CoinCounterPulse.h"
#include "hud/DangerHint.h"
#include "hud/DangerMarkers.h"
#include "hud/DangerWarning.h"
#include "hud/LevelMap.h"
#include "hud/LossPanel.h"
#include "hud/MergeFeedback.h"
#include "hud/MovesArrival.h"
#include "hud/PanelPopIn.h"
#include "hud/Popup.h"
#include "hud/PowerUpMarks.h"
#include "hud/ThrowGuide.h"
#include "hud/TierChain.h"
#include "hud/TimeLeftBar.h"
#include "hud/WinResultsPanel.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterHudTypes(TypeRegistry& registry) {
    registry.Register<PanelPopIn>("PanelPopIn");
    registry.Register<DangerWarning>("DangerWarning");
    registry.Register<TierChain>("TierChain");
    registry.Register<CoinCounterPulse>("CoinCounterPulse");
    registry.Register<MergeFeedback>("MergeFeedback");
    registry.Register<DangerMarkers>("DangerMarkers");
    registry.Register<WinResultsPanel>("WinResultsPanel");
    registry.Register<Popup>("Popup");
    registry.Register<LevelMap>("LevelMap");
    registry.Register<LossPanel>("LossPanel");
    registry.Register<ThrowGuide>("ThrowGuide");
    registry.Register<DangerHint>("DangerHint");
    registry.Register<PowerUpMarks>("PowerUpMarks");
    registry.Register<TimeLeftBar>("TimeLeftBar");
    registry.Register<MovesArrival>("MovesArrival");
}

}  // namespace fl
