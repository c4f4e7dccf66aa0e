/*
 * Checks the coin wallet against the stored settings: how a balance is loaded, changed, refused,
 * shown, reset and carried to another scene or another run. Each test works in its own temporary
 * folder, and most go through Start, which stores a balance, builds the wallet scene, loads it and
 * runs one frame. The Wallet it returns reads the live component, the label and the stored key
 * separately, so a test can tell which of them a change reached. Everything goes through the
 * static ScoreManager::Instance, so a scene must be loaded before a Wallet is used.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <csignal>

#include "economy/ScoreManager.h"
#include "game/economy/EconomyWorld.h"
#include "levels/LevelProgressManager.h"
#include "platform/ui/Label.h"

namespace fl::test::econ {
namespace {

constexpr int kLevel = 2;

// A level scene with the coin label and the wallet; `withLabel` false leaves the wallet's label unset.
void WalletScene(EconomyWorld& w, bool withLabel = true) {
    // The flag is captured by value because the builder is needed at LoadNow, after this call has
    // returned.
    w.SetContent(kLevel, [withLabel](Scene& s) {
        RectTransform& canvas = CanvasNode(s);
        Label* label = UiNode(s, "Coins", &canvas).gameObject().AddComponent<Label>();
        auto* wallet = Node(s, "Wallet").AddComponent<ScoreManager>();
        if (withLabel) wallet->scoreText.Reset(label);
    });
}

// Looks everything up again on each call, so it follows the current scene. It only borrows the
// world and must not outlive it, and sm() needs a live Instance.
struct Wallet {
    EconomyWorld& w;
    ScoreManager& sm() { return *ScoreManager::Instance; }
    std::string label() { return w.engine.Find("Canvas/Coins")->GetComponent<Label>()->text(); }
    bool stored() { return w.prefs().HasKey(ScoreManager::CoinsKey); }
    // The fallback -999 tells a missing key apart from a stored 0 and from the -1 marker used in
    // the arithmetic cases.
    int storedValue() { return w.prefs().GetInt(ScoreManager::CoinsKey, -999); }
};

// Loads the wallet scene with `balance` stored (none when negative and `store` is false) and runs its first
// frame.
Wallet Start(EconomyWorld& w, int balance, bool store = true) {
    // Only `store` decides whether a balance is written, and a negative one is written as it is.
    // With false, whatever the folder already holds stays, which the kill test relies on. The
    // write has to come before the load, when the wallet reads its balance.
    if (store) {
        w.prefs().SetInt(ScoreManager::CoinsKey, balance);
        EXPECT_TRUE(w.prefs().Save());
    }
    WalletScene(w);
    w.LoadNow(kLevel);
    w.Frame();
    EXPECT_TRUE(ScoreManager::Instance);
    return Wallet{w};
}

TEST(ScoreManager, FreshInstallShowsZeroAndStoresNothing) {
    // Declared before the world so that it is destroyed after it, since locals go in reverse
    // order.
    TempFolder dir;
    EconomyWorld w(dir.path());
    Wallet wallet = Start(w, 0, false);
    EXPECT_EQ(wallet.sm().currentScore, 0);
    EXPECT_EQ(wallet.label(), "Coin: 0");
    EXPECT_FALSE(wallet.stored());
}

TEST(ScoreManager, LoadsTheStoredBalanceBeforeTheFirstFrame) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Wallet wallet = Start(w, 25);
    EXPECT_EQ(wallet.sm().currentScore, 25);
    EXPECT_EQ(wallet.label(), "Coin: 25");
}

TEST(ScoreManager, ANegativeStoredBalanceIsReadAsZeroWithAWarning) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Wallet wallet = Start(w, -40);
    EXPECT_EQ(wallet.sm().currentScore, 0);
    EXPECT_EQ(wallet.label(), "Coin: 0");
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "Stored coin balance -40 is below 0; it is read as 0."));
    // The next change writes a sound balance over it.
    wallet.sm().AddScore(3);
    // 3 and not -37: the sum starts from the zero that was read, not from the stored -40.
    EXPECT_EQ(wallet.storedValue(), 3);
}

TEST(ScoreManager, ArithmeticAndRefusals) {
    struct Case {
        const char* what;
        int balance;
        bool deduct;  // TryDeductScore, else AddScore
        int amount;
        bool result;
        int after;
        // Whether the call should reach the settings and the label; a call that changes nothing
        // must touch neither.
        bool writes;
    };
    // The last row would overflow an int: INT_MAX - 2 plus 10 has to stop at INT_MAX. Adding zero
    // or less is no failure, it just has no effect.
    const Case cases[] = {
        {"deduct all", 5, true, 5, true, 0, true},
        {"deduct more than the balance", 4, true, 5, false, 4, false},
        {"deduct zero", 9, true, 0, false, 9, false},
        {"deduct a negative amount", 9, true, -3, false, 9, false},
        {"add", 5, false, 7, true, 12, true},
        {"add zero", 5, false, 0, true, 5, false},
        {"add a negative amount", 5, false, -3, true, 5, false},
        {"add saturates", INT_MAX - 2, false, 10, true, INT_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        EconomyWorld w(dir.path());
        Wallet wallet = Start(w, c.balance);
        // Stored, but not this value: tells a write apart from none.
        w.prefs().SetInt(ScoreManager::CoinsKey, -1);
        ASSERT_TRUE(w.prefs().Save());
        wallet.sm().scoreText->SetText("untouched");
        // AddScore reports no result here, so the add rows keep this true and expect true.
        bool result = true;
        if (c.deduct)
            result = wallet.sm().TryDeductScore(c.amount);
        else
            wallet.sm().AddScore(c.amount);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wallet.sm().currentScore, c.after);
        // Taking 5 from 4 is refused: the balance stays 4, the key stays -1 and the label
        // "untouched". Taking 5 from 5 stores 0 and shows "Coin: 0".
        EXPECT_EQ(wallet.storedValue(), c.writes ? c.after : -1);
        EXPECT_EQ(wallet.label(), c.writes ? "Coin: " + std::to_string(c.after) : "untouched");
    }
}

TEST(ScoreManager, HasEnoughCoinsAtTheBoundary) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Wallet wallet = Start(w, 10);
    // The bound is inclusive: 10 coins are enough for 10, and the 9 left after the deduction are
    // not.
    EXPECT_TRUE(wallet.sm().HasEnoughCoins(10));
    EXPECT_FALSE(wallet.sm().HasEnoughCoins(11));
    ASSERT_TRUE(wallet.sm().TryDeductScore(1));
    EXPECT_FALSE(wallet.sm().HasEnoughCoins(10));
}

TEST(ScoreManager, WithoutALabelTheBalanceStillChangesAndIsSaved) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    WalletScene(w, false);
    w.LoadNow(kLevel);
    w.Frame();
    ASSERT_TRUE(ScoreManager::Instance);
    ScoreManager::Instance->AddScore(4);
    EXPECT_EQ(w.prefs().GetInt(ScoreManager::CoinsKey), 4);
    // Once before the first frame, once for the change.
    EXPECT_EQ(w.log.Count("Score Text UI component is not assigned in ScoreManager."), 2u);
}

TEST(ScoreManager, ResetProgressForgetsCoinsAndLevel) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    w.prefs().SetInt(LevelProgressManager::LevelIndexKey, 7);
    Wallet wallet = Start(w, 30);
    auto* progress = Node(w.engine.activeScene(), "Progress").AddComponent<LevelProgressManager>();
    w.engine.Activate(progress->gameObject());
    wallet.sm().ResetProgress();
    EXPECT_EQ(wallet.sm().currentScore, 0);
    EXPECT_EQ(wallet.label(), "Coin: 0");
    EXPECT_FALSE(wallet.stored());
    EXPECT_FALSE(w.prefs().HasKey(LevelProgressManager::LevelIndexKey));
    // The stored 7 is gone, so the live progress object must answer with the starting level again,
    // not with a remembered value.
    EXPECT_EQ(progress->GetNextLevelIndex(), 2);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Game progress (Coins and Level) has been reset."));
}

TEST(ScoreManager, ASecondWalletRemovesItsObjectAndTheNextScenesWalletTakesOver) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    w.SetContent(kLevel, [](Scene& s) {
        Node(s, "Wallet").AddComponent<ScoreManager>();
        GameObject& copy = Node(s, "Copy");
        copy.AddComponent<ScoreManager>();
    });
    w.LoadNow(kLevel);
    w.Frame();
    ASSERT_TRUE(ScoreManager::Instance);
    // The wallet that came first keeps Instance; the later one takes its whole object with it, not
    // just its component.
    EXPECT_EQ(ScoreManager::Instance->gameObject().name(), "Wallet");
    EXPECT_EQ(w.engine.Find("Copy"), nullptr);
    ScoreManager::Instance->AddScore(6);

    // The balance passes to the next level only through stored settings.
    w.SetContent(kLevel + 1, [](Scene& s) { Node(s, "Wallet").AddComponent<ScoreManager>(); });
    Ref<ScoreManager> old = ScoreManager::Instance;
    w.LoadNow(kLevel + 1);
    w.Frame();
    // The first wallet is gone with its scene, so the 6 below can only have come from the
    // settings.
    EXPECT_FALSE(old);
    ASSERT_TRUE(ScoreManager::Instance);
    EXPECT_EQ(ScoreManager::Instance->currentScore, 6);
}

// In a forked child: a game that credits coins and is killed the moment AddScore returns.
void AddThenKill(const std::filesystem::path& saves) {
    EconomyWorld w(saves);
    WalletScene(w);
    w.LoadNow(kLevel);
    w.Frame();
    // Ends the child with an exit code instead of a signal, so the parent's check fails plainly
    // rather than on a null wallet.
    if (!ScoreManager::Instance) _exit(1);
    ScoreManager::Instance->AddScore(17);
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save late. Only
    // what AddScore itself wrote survives.
    raise(SIGKILL);
}

TEST(ScoreManagerDeathTest, AKillRightAfterAddScoreKeepsTheNewBalance) {
    TempFolder dir;
    {
        // The inner scope closes this world before the child opens the same folder.
        EconomyWorld w(dir.path());
        Start(w, 5);
    }
    EXPECT_EXIT(AddThenKill(dir.path()), ::testing::KilledBySignal(SIGKILL), "");
    EconomyWorld w(dir.path());
    // Nothing is stored this time, as that would overwrite the result: 5 from the first world plus
    // 17 from the child gives 22.
    Wallet wallet = Start(w, 0, false);
    EXPECT_EQ(wallet.sm().currentScore, 22);
    EXPECT_EQ(wallet.label(), "Coin: 22");
}

}  // namespace
}  // namespace fl::test::econ
