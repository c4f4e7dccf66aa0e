#include "economy/EconomyTypes.h"

#include "economy/CoinWinEffect.h"
#include "economy/PowerUpTypes.h"
#include "economy/ScoreManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

void RegisterEconomyTypes(TypeRegistry& registry) {
    registry.Register<ScoreManager>("ScoreManager");
    registry.Register<CoinWinEffect>("CoinWinEffect");
    RegisterPowerUpTypes(registry);
}

}  // namespace fl
