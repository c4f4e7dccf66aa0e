#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace fl::test {
namespace {

using namespace std::string_literals;

// The syncer takes the write lock for a moment after each save: a save that meets it waits for it (and
// only for it), so saving back to back never fails and never says so.
TEST(PrefsStore, SavesBackToBackNeverFailOnTheSyncersLock) {
    TempFolder dir;
    LogCapture log;
    PrefsStore s(FileIn(dir.path()));
    int failed = 0;
    for (int i = 0; i < 5000; ++i) {
        s.SetInt("GAME_COINS_TOTAL", i);
        failed += !s.Save();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST(PrefsStore, ValuesSurviveCloseAndReopen) {
    TempFolder dir;
    {
        PrefsStore s(FileIn(dir.path()));
        ASSERT_TRUE(s.persistent());
        s.SetInt("GAME_LEVEL_INDEX", 7);
        s.SetInt("GAME_COINS_TOTAL", INT_MAX);
        s.SetInt("UserAge", INT_MIN);
        EXPECT_TRUE(s.Save());
        s.SetInt("unsaved", 3);  // the close writes it
    }
    {
        PrefsStore s(FileIn(dir.path()));
        EXPECT_EQ(s.GetInt("GAME_LEVEL_INDEX", 2), 7);
        EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), INT_MAX);
        EXPECT_EQ(s.GetInt("UserAge"), INT_MIN);
        EXPECT_EQ(s.GetInt("unsaved"), 3);
        EXPECT_FALSE(s.HasKey("missing"));
        EXPECT_EQ(s.GetInt("missing", 42), 42);
        s.DeleteKey("GAME_LEVEL_INDEX");
        s.SetInt("GAME_COINS_TOTAL", 5);
        EXPECT_TRUE(s.Save());
    }
    {
        PrefsStore s(FileIn(dir.path()));
        EXPECT_FALSE(s.HasKey("GAME_LEVEL_INDEX"));
        EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), 5);
        s.DeleteAll();
        s.SetInt("after-clear", 1);  // a set after DeleteAll must survive the clear in the same save
        EXPECT_TRUE(s.Save());
    }
    PrefsStore s(FileIn(dir.path()));
    EXPECT_FALSE(s.HasKey("GAME_COINS_TOTAL"));
    EXPECT_FALSE(s.HasKey("UserAge"));
    EXPECT_EQ(s.GetInt("after-clear"), 1);
}

TEST(PrefsStore, KeysWithQuotesAndSqlMetacharactersAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "' OR '1'='1",
        "%_*?[]",
        "back\\slash",
        "semi;colon",
        "",
        "white space ",
        "\xc3\xbc\xc3\xb1\xc3\xaf",
        "nul\0inside"s,
        "nul",
    };
    TempFolder dir;
    {
        PrefsStore s(FileIn(dir.path()));
        for (size_t i = 0; i < keys.size(); ++i)
            s.SetInt(keys[i], static_cast<int>(i) + 100);
        EXPECT_TRUE(s.Save());
        s.DeleteKey("' OR '1'='1");
        EXPECT_TRUE(s.Save());
    }
    PrefsStore s(FileIn(dir.path()));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        if (keys[i] == "' OR '1'='1")
            EXPECT_FALSE(s.HasKey(keys[i]));
        else
            EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int>(i) + 100);
    }
}

// Runs in a forked child: saves, then dies at once with no chance to close anything.
void SaveThenKill(const std::filesystem::path& dir) {
    PrefsStore s(FileIn(dir));
    for (int coins = 1; coins <= 50; ++coins) {
        s.SetInt("GAME_COINS_TOTAL", coins);
        if (!s.Save()) _exit(1);
    }
    s.SetInt("UserAge", 30);
    if (!s.Save()) _exit(1);
    raise(SIGKILL);
}

TEST(PrefsStoreDeathTest, SavedValuesSurviveSigkillRightAfterSave) {
    TempFolder dir;
    EXPECT_EXIT(SaveThenKill(dir.path()), ::testing::KilledBySignal(SIGKILL), "");
    PrefsStore s(FileIn(dir.path()));
    EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), 50);
    EXPECT_EQ(s.GetInt("UserAge"), 30);
}

// Runs in a forked child: a file-size limit stands in for a full disk. Exits 0 when every check holds.
void WriteFailureIsLoggedOnceAndRetried(const std::filesystem::path& dir) {
    std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG instead of killing us
    PrefsStore s(FileIn(dir));
    LogCapture log;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &tight);
    const std::string padding(200, 'x');
    for (int i = 0; i < 2000; ++i)
        s.SetInt(padding + std::to_string(i), i);
    bool anySaved = false;
    for (int frame = 0; frame < 5; ++frame)
        anySaved = s.Save() || anySaved;
    size_t errors = 0;
    for (const LogLine& line : log.Lines())
        errors += line.level == LogLevel::Error;
    setrlimit(RLIMIT_FSIZE, &saved);
    bool recovered = s.Save();
    if (anySaved) std::fprintf(stderr, "a save went through past the size limit\n");
    if (errors != 1) std::fprintf(stderr, "%zu error lines instead of one\n", errors);
    if (!recovered) std::fprintf(stderr, "the save after the limit was lifted failed\n");
    _exit(!anySaved && errors == 1 && recovered ? 0 : 1);
}

TEST(PrefsStoreDeathTest, WriteFailureIsLoggedOnceAndTheChangesAreRetried) {
    TempFolder dir;
    EXPECT_EXIT(WriteFailureIsLoggedOnceAndRetried(dir.path()), ::testing::ExitedWithCode(0), "");
    PrefsStore s(FileIn(dir.path()));
    EXPECT_EQ(s.GetInt(std::string(200, 'x') + "1999", -1), 1999);
}

}  // namespace
}  // namespace fl::test
