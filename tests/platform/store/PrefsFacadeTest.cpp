#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "platform/store/PrefsStore.h"

namespace fl::test {
namespace {

TEST(Prefs, AnEngineWithoutAStoreGetsAnInMemoryOne) {
    Engine engine;
    ASSERT_EQ(engine.GetService<PrefsStore>(), nullptr);
    EXPECT_EQ(Prefs::GetInt("GAME_LEVEL_INDEX", 2), 2);
    Prefs::SetInt("GAME_LEVEL_INDEX", 7);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(Prefs::HasKey("GAME_LEVEL_INDEX"));
    EXPECT_EQ(Prefs::GetInt("GAME_LEVEL_INDEX", 2), 7);
    PrefsStore* store = engine.GetService<PrefsStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    Prefs::DeleteKey("GAME_LEVEL_INDEX");
    EXPECT_EQ(Prefs::GetInt("GAME_LEVEL_INDEX", 2), 2);

    Prefs::SetInt("GAME_COINS_TOTAL", 9);
    Engine other;  // the newest engine is current, with settings of its own
    EXPECT_FALSE(Prefs::HasKey("GAME_COINS_TOTAL"));
}

// Game code runs inside service hooks too (tween callbacks, button clicks): the first use may come from
// there.
class CreditsCoinsOnTweens : public EngineService {
  public:
    void OnTweens() override { Prefs::SetInt("GAME_COINS_TOTAL", Prefs::GetInt("GAME_COINS_TOTAL") + 1); }
};

TEST(Prefs, FirstUseInsideAServiceHookIsSafe) {
    Engine engine;
    engine.AddService<CreditsCoinsOnTweens>();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_GE(Prefs::GetInt("GAME_COINS_TOTAL"), 2);
}

TEST(Prefs, WritesThroughTheEnginesFileStore) {
    TempFolder dir;
    {
        Engine engine;
        engine.AddService<PrefsStore>(FileIn(dir.path()));
        Prefs::SetInt("GAME_COINS_TOTAL", 25);
        Prefs::SetInt("UserAge", 12);
        Prefs::DeleteAll();
        Prefs::SetInt("UserAge", 18);
        EXPECT_TRUE(Prefs::Save());
    }
    PrefsStore s(FileIn(dir.path()));
    EXPECT_FALSE(s.HasKey("GAME_COINS_TOTAL"));
    EXPECT_EQ(s.GetInt("UserAge"), 18);
}

TEST(Prefs, WorksWithoutAnyEngine) {
    ASSERT_FALSE(Engine::HasCurrent());
    Prefs::SetInt("tool-setting", 3);
    EXPECT_EQ(Prefs::GetInt("tool-setting"), 3);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("tool-setting"));
}

// Outside tests a store in memory means the runner's wiring forgot the file: coins would vanish at exit, so
// it is said once. A store that was set up is never reported.
TEST(Prefs, FallingBackToMemoryOutsideTestsIsReportedOnceAProcess) {
    const std::string warning =
        "Stored settings: no store was set up, so settings are kept in memory and lost at exit.";
    struct ExpectedAgain {
        ~ExpectedAgain() { Prefs::ExpectStoresInMemory(true); }
    } restore;
    Prefs::ExpectStoresInMemory(false);
    LogCapture log;
    {
        TempFolder dir;
        Engine engine;
        engine.AddService<PrefsStore>(FileIn(dir.path()));
        Prefs::SetInt("GAME_COINS_TOTAL", 5);
        EXPECT_EQ(log.Count(warning), 0u);
    }
    {
        Engine engine;
        Prefs::SetInt("GAME_COINS_TOTAL", 5);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
        Prefs::GetInt("GAME_COINS_TOTAL");
    }
    {
        Engine other;
        Prefs::HasKey("GAME_COINS_TOTAL");
    }
    Prefs::HasKey("GAME_COINS_TOTAL");  // and no engine at all
    EXPECT_EQ(log.Count(warning), 1u);

    Prefs::ExpectStoresInMemory(true);
    Engine quiet;
    Prefs::HasKey("GAME_COINS_TOTAL");
    EXPECT_EQ(log.Count(warning), 1u);
}

}  // namespace
}  // namespace fl::test
