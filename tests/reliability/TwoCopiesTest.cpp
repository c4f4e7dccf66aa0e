// Copies of the game on one save folder, as real processes: copies started together on a new folder all end
// with a working store, and a copy that read the folder before another one did better never writes its
// older stars, bests or furthest level over the other's.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "SaveWorld.h"
#include "levels/LevelResults.h"
#include "platform/store/PrefsStore.h"

namespace fl::test::reliability {
namespace {

namespace fs = std::filesystem;

// Forks a child that runs `body` and exits with what it returns.
template <class Body>
pid_t Child(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        _exit(body());
    }
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CopiesStartedTogether, OnANewFolderAllEndWithAWorkingStore) {
    constexpr int kRounds = 6, kCopies = 10;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder;
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i)
            copies.push_back(Child([&, i] {
                close(gate[1]);
                char go;
                if (read(gate[0], &go, 1) != 0) return 3;  // released together when the pipe closes
                // A save that meets another copy's lock is written later (at the latest when the store
                // closes); a store that starts in memory is what must never happen.
                LogCapture log;
                PrefsStore store(PrefsSettings{.directory = folder.path().string()});
                store.SetInt("COPY_" + std::to_string(i), i);
                store.Save();
                for (const std::string& line : log.Texts())
                    if (line.find("cannot be used") != std::string::npos) return 2;
                return store.persistent() ? 0 : 1;
            }));
        close(gate[0]);
        close(gate[1]);
        for (int i = 0; i < kCopies; ++i)
            EXPECT_EQ(ExitCodeOf(copies[i]), 0) << "round " << round << ", copy " << i;
        PrefsStore after(PrefsSettings{.directory = folder.path().string()});
        for (int i = 0; i < kCopies; ++i)
            EXPECT_EQ(after.GetInt("COPY_" + std::to_string(i), -1), i) << "round " << round;
    }
}

TEST(TwoCopies, AnOlderCopyNeverWritesItsStarsBestsOrFurthestLevelOverBetterOnes) {
    TempFolder folder;
    // The other copy is forked before this process opens any store (a connection must not cross a fork);
    // it plays once this one has read the folder: it wins level 3 well, and level 5.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t better = Child([&] {
        close(gate[1]);
        char go;
        if (read(gate[0], &go, 1) != 0) return 3;
        SaveWorld world(folder.path());
        if (!world.Start()) return 4;
        LevelResults::Record({.level = 3, .stars = 3, .seconds = 40, .movesLeft = 9}, true);
        LevelResults::Record({.level = 5, .stars = 2, .seconds = 70, .movesLeft = 4}, true);
        return 0;
    });
    close(gate[0]);
    SaveWorld older(folder.path());
    ASSERT_TRUE(older.Start());
    close(gate[1]);
    ASSERT_EQ(ExitCodeOf(better), 0);
    // The older copy, which read the folder before, wins level 3 worse.
    LevelResults::Record({.level = 3, .stars = 1, .seconds = 90, .movesLeft = 2}, true);
    older.Frames(2);

    PrefsStore stored(PrefsSettings{.directory = folder.path().string()});
    EXPECT_EQ(stored.GetInt(LevelResults::StarsKey(3)), 3);
    EXPECT_EQ(stored.GetInt(LevelResults::BestTimeKey(3)), 40);
    EXPECT_EQ(stored.GetInt(LevelResults::BestMovesKey(3)), 9);
    EXPECT_EQ(stored.GetInt(LevelResults::FurthestKey), 5);
    EXPECT_EQ(stored.GetInt(LevelResults::StarsKey(5)), 2);
}

}  // namespace
}  // namespace fl::test::reliability
