// Stored values that no play of the game writes (an edited or damaged store, an old version) met by the
// shipped scenes: nothing crashes and each value is handled as the game's rules say.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ads/AdsManager.h"
#include "ads/MultipleAdsManager.h"
#include "economy/ScoreManager.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "platform/data/DataLoader.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Label.h"

namespace fl::test {
namespace {

PrefsStore& Store(GameWorld& world) {
    return *world.engine.GetService<PrefsStore>();
}

std::string CoinLabel() {
    if (!ScoreManager::Instance || !ScoreManager::Instance->scoreText) return "<no coin label>";
    return ScoreManager::Instance->scoreText->text();
}

TEST(OutOfRange, ABalanceBelowZeroIsReadAsZeroAndTheLargestOneNeverWraps) {
    {
        GameWorld world;
        Store(world).SetInt(StoredKeys::CoinsTotal, INT_MIN);
        ASSERT_TRUE(world.LoadScene(2));
        EXPECT_EQ(CoinLabel(), "Coin: 0");
        EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "Stored coin balance " + std::to_string(INT_MIN) +
                                                              " is below 0; it is read as 0."));
        ASSERT_TRUE(ScoreManager::Instance);
        EXPECT_FALSE(ScoreManager::Instance->TryDeductScore(5));
        ScoreManager::Instance->AddScore(3);
        EXPECT_EQ(Store(world).GetInt(StoredKeys::CoinsTotal), 3);
    }
    GameWorld world;
    Store(world).SetInt(StoredKeys::CoinsTotal, INT_MAX);
    ASSERT_TRUE(world.LoadScene(2));
    EXPECT_EQ(CoinLabel(), "Coin: " + std::to_string(INT_MAX));
    ASSERT_TRUE(ScoreManager::Instance);
    ScoreManager::Instance->AddScore(10);
    EXPECT_EQ(Store(world).GetInt(StoredKeys::CoinsTotal), INT_MAX);
    EXPECT_TRUE(ScoreManager::Instance->TryDeductScore(10));
    EXPECT_EQ(CoinLabel(), "Coin: " + std::to_string(INT_MAX - 10));
}

TEST(OutOfRange, APlayFromASavedLevelFarOutsideTheListStartsLevelOneAndSavesIt) {
    for (int stored : {INT_MIN, -5, 1000000, INT_MAX}) {
        SCOPED_TRACE(stored);
        GameWorld world;
        Store(world).SetInt(StoredKeys::LevelIndex, stored);
        Store(world).SetInt(StoredKeys::UserAge, 30);  // past the age panel, which would lie over the menu
        ASSERT_TRUE(world.LoadScene(0));               // the splash holds the progress manager
        ASSERT_TRUE(world.LoadScene(1));
        ASSERT_TRUE(world.Click("Canvas/PlayButton"));
        world.FinishSceneLoad();
        EXPECT_EQ(world.sceneIndex(), 2);
        EXPECT_EQ(Store(world).GetInt(StoredKeys::LevelIndex), 2);
        EXPECT_TRUE(
            world.log.Contains(LogLevel::Warning, "Saved scene index " + std::to_string(stored) +
                                                      " is invalid or Max Level reached/loop triggered. "
                                                      "Loading index 2 (Level 1)."));
    }
}

// The shipped router: AdMob on, the child rule on at 13. An age of -5 counts as a child's (at most 13), one
// of 1000 as an adult's.
TEST(OutOfRange, AnAgeOfMinusFiveStartsNoAdsAndOneOfAThousandStartsThem) {
    for (int age : {-5, 1000}) {
        SCOPED_TRACE(age);
        GameWorld world;
        ASSERT_TRUE(world.Ready());
        MultipleAdsManager::Instance = nullptr;
        Ref<GameObject> prototype;
        ASSERT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("AdRouter", prototype).ok());
        ASSERT_TRUE(prototype);
        world.engine.Instantiate(*prototype);
        ASSERT_TRUE(MultipleAdsManager::Instance);
        MultipleAdsManager& router = *MultipleAdsManager::Instance.get();
        ASSERT_TRUE(router.adsManager);

        Store(world).SetInt(StoredKeys::UserAge, age);
        router.AdsInitialization();
        world.Seconds(1.0f);
        const bool adult = age > 13;
        EXPECT_EQ(router.adsManager->interstitialUnitInUse().empty(), !adult);
        EXPECT_EQ(router.adsManager->AdmobIsInterstitialAvailble(), adult);
        int shown = 0;
        router.InterstitialAds([&shown] { ++shown; });
        EXPECT_EQ(shown, adult ? 0 : 1);  // no ad for a child: the game goes on at once
        EXPECT_TRUE(world.RunUntil([&shown] { return shown > 0; }, 60.0f));
        EXPECT_EQ(shown, 1);
    }
}

}  // namespace
}  // namespace fl::test
