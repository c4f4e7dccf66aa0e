/*
 * Registers the wallet, win effect and ad prompt under their class names, then passes the same
 * registry to RegisterPowerUpTypes for the power-up types.
 */
#include "economy/EconomyTypes.h"

#include "economy/AdConsentPrompt.h"
#include "economy/CoinWinEffect.h"
#include "economy/PowerUpTypes.h"
#include "economy/ScoreManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterEconomyTypes(TypeRegistry& registry) {
    registry.Register<ScoreManager>("ScoreManager");
    registry.Register<CoinWinEffect>("CoinWinEffect");
    registry.Register<AdConsentPrompt>("AdConsentPrompt");
    RegisterPowerUpTypes(registry);
}

}  // namespace fl
