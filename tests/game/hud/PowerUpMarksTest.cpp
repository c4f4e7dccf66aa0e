// The power-up row's marks on the shipped levels: a power-up a level does not offer is faded as a whole,
// Free Drop is marked while armed, and smash mode says what to do.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "game/economy/PowerUpWorld.h"
#include "levels/MoveManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace fl::test::powerups {
namespace {

// How opaque the player sees a power-up's button, name and price tag.
struct Look {
    float button, name, price;
};
Look LookOf(PowerUpLevel& level, const std::string& button) {
    std::string path = std::string(kButtons) + button;
    auto* image = level.world.Get<Image>(path);
    auto* name = level.world.Get<Label>(path + "/Text");
    auto* price = level.world.Get<Image>(path + "/Price");
    return {image ? image->visibleAlpha() : -1, name ? name->visibleAlpha() : -1,
            price ? price->visibleAlpha() : -1};
}

TEST(PowerUpMarks, APowerUpTheLevelDoesNotOfferIsFadedWithItsNameAndPrice) {
    struct Case {
        int scene;
        const char* button;
        bool offered;
    };
    // Level 7 offers no Free Drop; Level 1 offers all three.
    for (Case c : {Case{8, "FreeDrop", false}, Case{8, "Smash", true}, Case{2, "FreeDrop", true},
                   Case{2, "Swap", true}}) {
        SCOPED_TRACE(std::string(c.button) + " on scene " + std::to_string(c.scene));
        PowerUpLevel level;
        level.Open(0, Ads::None, c.scene);
        level.world.Frame();
        Look look = LookOf(level, c.button);
        for (float alpha : {look.button, look.name, look.price}) {
            if (c.offered)
                EXPECT_GT(alpha, 0.85f);
            else
                EXPECT_LT(alpha, 0.5f);
        }
    }
}

TEST_F(PowerUpTest, FreeDropIsMarkedArmedUntilTheThrowItMakesFree) {
    level.Open(0);
    ASSERT_TRUE(MoveManager::Instance);
    MoveManager::Instance->InitializeMoves(2);  // a level that counts moves
    const std::string mark = std::string(kButtons) + "FreeDrop/Armed";
    EXPECT_FALSE(level.world.Shown(mark));
    level.Press("FreeDrop");
    ASSERT_TRUE(GameManager::HasFreeDrop);
    level.world.Frame();
    EXPECT_TRUE(level.world.Shown(mark));
    MoveManager::Instance->DeductMove();  // the counted throw spends the flag
    level.world.Frame();
    EXPECT_FALSE(level.world.Shown(mark));
}

TEST_F(PowerUpTest, SmashModeShowsWhatToDoUntilThePieceIsStruck) {
    level.Open(0);
    const std::string hint = std::string(kButtons) + "SmashHint";
    Ref<GameObject> stone = level.Piece("pieces/stone", {0, 0.4f, 1});
    ASSERT_TRUE(stone);
    EXPECT_FALSE(level.world.Shown(hint));
    level.Press("Smash");
    ASSERT_TRUE(level.power().IsSmashActive());
    level.world.Frame();
    EXPECT_TRUE(level.world.Shown(hint));
    EXPECT_EQ(level.world.Text(hint), "Tap a piece to smash it");
    ASSERT_TRUE(level.world.PressWorld(stone->transform().position()));
    level.world.Release();
    level.world.Seconds(0.3f);
    EXPECT_FALSE(level.power().IsSmashActive());
    EXPECT_FALSE(level.world.Shown(hint));
}

}  // namespace
}  // namespace fl::test::powerups
