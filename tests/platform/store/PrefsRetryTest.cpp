// A store that fell back to memory at start-up tries its file again on Save, on its retry interval, and
// once the file opens writes what the game holds over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/FileSizeLimit.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A clock the test moves by hand, shared with the store through the settings.
struct ManualClock {
    Clock::time_point now{};
    PrefsSettings In(const fs::path& directory) {
        PrefsSettings s = FileIn(directory);
        s.retryInterval = 3s;
        s.clock = [this] { return now; };
        return s;
    }
};

size_t LinesAt(const LogCapture& log, LogLevel level) {
    size_t n = 0;
    for (const LogLine& line : log.Lines())
        n += line.level == level;
    return n;
}

TEST(PrefsRetry, ADirectoryInThePlaceIsRetriedOnTheIntervalSilentlyAndTheFileTakesOverOnceItIsGone) {
    TempFolder dir;
    fs::create_directory(dir.file("prefs.db"));
    ManualClock clock;
    LogCapture log;
    {
        PrefsStore s(clock.In(dir.path()));
        ASSERT_FALSE(s.persistent());
        s.SetInt("GAME_COINS_TOTAL", 9);
        for (int i = 0; i < 6; ++i) {  // retries at 3 s and 6 s
            clock.now += 1s;
            EXPECT_TRUE(s.Save());
        }
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(log.Lines().size(), 1u) << "a retry that failed the same way was logged";

        fs::remove(dir.file("prefs.db"));
        clock.now += 2s;
        s.SetInt("GAME_LEVEL_INDEX", 4);
        EXPECT_TRUE(s.Save());
        EXPECT_FALSE(s.persistent()) << "retried before the interval had passed";
        clock.now += 1s;
        EXPECT_TRUE(s.Save());
        EXPECT_TRUE(s.persistent());
        EXPECT_TRUE(log.Contains(LogLevel::Info,
                                 "Stored settings file \"" + dir.file("prefs.db").string() +
                                     "\" can be used again; the settings kept in memory are written to it."));
        s.SetInt("UserAge", 30);
    }
    EXPECT_EQ(LinesAt(log, LogLevel::Info), 1u);
    EXPECT_EQ(LinesAt(log, LogLevel::Error), 1u);
    PrefsStore reopened(FileIn(dir.path()));
    EXPECT_EQ(reopened.GetInt("GAME_COINS_TOTAL"), 9);
    EXPECT_EQ(reopened.GetInt("GAME_LEVEL_INDEX"), 4);
    EXPECT_EQ(reopened.GetInt("UserAge"), 30);
}

// Runs in a forked child: a file-size limit of nothing stands in for a disk that is full at start-up. The
// stored values are still read; what the game changes meanwhile wins over the file once it opens, deletions
// included, and keys only the file had stay. Exits 0 when every check holds.
void FullAtStartUpThenRoom(const fs::path& directory) {
    FileSizeLimit diskFull(0);
    bool all = true;
    auto check = [&all](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "%s\n", what);
        all = all && ok;
    };
    ManualClock clock;
    LogCapture log;
    {
        PrefsStore s(clock.In(directory));
        check(!s.persistent(), "the store opened its file past the size limit");
        check(s.GetInt("GAME_COINS_TOTAL") == 5, "the stored balance was not read");
        s.SetInt("GAME_COINS_TOTAL", 8);
        s.DeleteKey("GAME_LEVEL_INDEX");
        for (int i = 0; i < 4; ++i) {
            clock.now += 3s;
            check(s.Save(), "a save in memory failed");
        }
        check(!s.persistent(), "the store opened its file past the size limit on a retry");
        check(LinesAt(log, LogLevel::Error) == 1 && log.Lines().size() == 1,
              "not exactly one error while the disk was full");

        diskFull.Lift();
        clock.now += 3s;
        check(s.Save() && s.persistent(), "the file did not open once there was room");
        check(LinesAt(log, LogLevel::Info) == 1, "the reopening was not said once");
        check(s.GetInt("UserAge") == 30, "a key only the file had was lost");
        check(!s.HasKey("GAME_LEVEL_INDEX"), "a key deleted in memory came back");
    }
    _exit(all ? 0 : 1);
}

TEST(PrefsRetryDeathTest, AStoreFullAtStartUpWritesWhatMemoryHeldOnceThereIsRoom) {
    TempFolder dir;
    {
        PrefsStore s(FileIn(dir.path()));
        s.SetInt("GAME_COINS_TOTAL", 5);
        s.SetInt("GAME_LEVEL_INDEX", 3);
        s.SetInt("UserAge", 30);
    }
    EXPECT_EXIT(FullAtStartUpThenRoom(dir.path()), ::testing::ExitedWithCode(0), "");
    PrefsStore s(FileIn(dir.path()));
    EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), 8);
    EXPECT_FALSE(s.HasKey("GAME_LEVEL_INDEX"));
    EXPECT_EQ(s.GetInt("UserAge"), 30);
}

}  // namespace
}  // namespace fl::test
