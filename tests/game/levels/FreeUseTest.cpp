// The level rules spend a power-up's free uses before the power-up charges coins: on the shipped Level 1,
// each press while a free use is left costs nothing, and the first press after that costs the price.
#include <gtest/gtest.h>

#include <string>

#include "economy/PowerUpManager.h"
#include "game/economy/PowerUpWorld.h"
#include "levels/LevelManager.h"

namespace fl::test::powerups {
namespace {

TEST(FreeUses, EachFreeUseIsSpentBeforeAPressCostsCoins) {
    struct Case {
        const char* button;
        int LevelManager::*uses;
        int freeUses;  // Level 1's
    };
    const Case cases[] = {
        {"FreeDrop", &LevelManager::currentFreeDropUses, 1},
        {"Swap", &LevelManager::currentSwapUses, 2},
        {"Smash", &LevelManager::currentSmashUses, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PowerUpLevel level;
        level.Open(20);
        level.Piece("pieces/stone", {0, 0.4f, 1});  // something for the hammer
        // Presses leave smash mode before the next, as a strike would.
        auto press = [&] {
            level.Press(c.button);
            if (level.power().IsSmashActive()) level.power().DeactivateSmashMode();
        };
        ASSERT_EQ(level.rules().*c.uses, c.freeUses);
        for (int i = c.freeUses; i > 0; --i) {
            EXPECT_FALSE(level.TagShown(c.button));
            press();
            EXPECT_EQ(level.rules().*c.uses, i - 1);
            EXPECT_EQ(level.coins(), 20) << "a free use costs nothing";
        }
        EXPECT_TRUE(level.TagShown(c.button));
        press();
        EXPECT_EQ(level.rules().*c.uses, 0);
        EXPECT_EQ(level.coins(), 20 - PowerUpManager::POWER_UP_COST);
        EXPECT_EQ(level.world.Text("Canvas/HUD/TopBar/CoinCounter/CoinText"), "Coin: 15");
    }
}

}  // namespace
}  // namespace fl::test::powerups
