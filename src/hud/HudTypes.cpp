#include "game/GameTypes.h"
#include "hud/CoinCounterPulse.h"
#include "hud/DangerWarning.h"
#include "hud/PanelPopIn.h"
#include "hud/TierChain.h"
#include "hud/WinResultsPanel.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterHudTypes(TypeRegistry& registry) {
    registry.Register<PanelPopIn>("PanelPopIn");
    registry.Register<DangerWarning>("DangerWarning");
    registry.Register<TierChain>("TierChain");
    registry.Register<CoinCounterPulse>("CoinCounterPulse");
    registry.Register<WinResultsPanel>("WinResultsPanel");
}

}  // namespace fl
