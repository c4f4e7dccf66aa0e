#pragma once
// The shipped Level 1, headless, opened for play with a chosen balance and a chosen stand-in ad router:
// none at all, one with no channel in use (it refuses every rewarded ad at once), one with the AdMob test
// channel whose rewarded ad is loaded (it grants when the ad closes, seconds later), or that channel kept
// from a 10-year-old by the child rule (it never starts, so it refuses too). Pieces can be dropped on
// the board from the game's own templates.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/MultipleAdsManager.h"
#include "economy/PowerUpManager.h"
#include "economy/ScoreManager.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "levels/LevelManager.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"

namespace fl::test::powerups {

enum class Ads { None, Refuses, Grants, Child };

inline constexpr const char* kButtons = "Canvas/HUD/PowerUps/";
inline constexpr const char* kMessage = "Canvas/HUD/MessageText";
inline constexpr const char* kNoAd = "Not Enough Coins\nAd Not Available!";
inline constexpr const char* kNothingToSmash = "No object available to smash!";
inline constexpr const char* kConsent = "Canvas/AdConsent";

class PowerUpLevel {
  public:
    GameWorld world;

    // Opens scene `scene` with `coins` in the wallet, the router `ads`, and the objective panel closed.
    void Open(int coins, Ads ads = Ads::None, int scene = 2) {
        Prefs::SetInt(std::string(ScoreManager::CoinsKey), coins);
        ASSERT_TRUE(world.LoadScene(scene));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        if (ads != Ads::None) MakeRouter(ads != Ads::Refuses, ads == Ads::Child);
    }

    PowerUpManager& power() { return *world.FindComponent<PowerUpManager>(); }
    int coins() { return ScoreManager::Instance ? ScoreManager::Instance->currentScore : -1; }
    BallSpawner& queue() { return *world.FindComponent<BallSpawner>(); }
    LevelManager& rules() { return *LevelManager::Instance; }

    // Presses a HUD power-up button ("Smash", "FreeDrop", "Swap", "Skip") through the pointer.
    void Press(const std::string& button) { ASSERT_TRUE(world.Click(kButtons + button)); }
    bool TagShown(const std::string& button) { return world.Shown(kButtons + button + "/Price"); }

    // A board piece of the template `name` (e.g. "pieces/stone"), dropped at `at` and left to settle.
    Ref<GameObject> Piece(const std::string& name, glm::vec3 at) {
        Ref<GameObject> piece(world.Spawn(name, at));
        if (!piece) return {};
        world.Seconds(0.5f);
        return piece;
    }

    // The question before a rewarded ad, "" while none is up.
    std::string Question() {
        return world.Shown(kConsent) ? world.Text(std::string(kConsent) + "/Box/Question") : "";
    }
    // Answers it.
    void Watch() { ASSERT_TRUE(world.Click(std::string(kConsent) + "/Box/Watch")); }
    void NoThanks() { ASSERT_TRUE(world.Click(std::string(kConsent) + "/Box/NoThanks")); }

    // The message label's text while it is shown, "" while hidden.
    std::string Message() { return world.Shown(kMessage) ? world.Text(kMessage) : ""; }

    // A stand-in ad router: with the AdMob test channel (its rewarded ad loaded unless `child`) or with no
    // channel in use.
    void MakeRouter(bool withAdMob, bool child = false) {
        Prefs::SetInt(StoredKeys::UserAge, child ? 10 : 30);
        GameObject* root = world.engine.CreateObject("Ads");
        root->SetActive(false);
        auto* router = root->AddComponent<MultipleAdsManager>();
        router->disableAdsOnChild = child;
        AdsManager* channel = nullptr;
        if (withAdMob) {
            GameObject* object = world.engine.CreateObject("AdMob", &root->transform());
            object->SetActive(false);
            channel = object->AddComponent<AdsManager>();
            channel->rewardedId18Plus = "plus/rewarded";
            router->admobAdActivate = true;
            router->adsManager.Reset(channel);
        }
        root->SetActive(true);
        router->AdsInitialization();
        if (channel && !child) {
            ASSERT_TRUE(world.RunUntil([&] { return channel->AdmobIsRewardedVideoAvailble(); }, 5.0f));
        }
    }
};

class PowerUpTest : public ::testing::Test {
  protected:
    PowerUpLevel level;
};

}  // namespace fl::test::powerups
