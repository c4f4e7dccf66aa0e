// A player's coins and progress survive the game being killed at any moment.
//
// A child process runs the game's save path in a loop (the wallet crediting one coin at a time, the
// progress manager saving the next level, or a win's stars and bests as the coin flight starts) and reports
// through a pipe each value whose save has returned. The parent kills it with SIGKILL at a random moment: a
// fifth of the rounds during start-up (while the store opens, replays its log or the syncer checkpoints), the
// rest after the first save. After each kill the store must open without a word of damage and hold the last
// reported value, or the one after it (saved, but killed before it could report). The next child goes on from
// what the store holds, so every round also starts from a store left behind by a kill.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "SaveWorld.h"
#include "game/StoredKeys.h"
#include "levels/LevelResults.h"

namespace fl::test::reliability {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;

enum class Saver { Coins, Level, Results };

// The n-th win of the results loop: each beats the one before on time and on moves left, and earns the
// stars it states (never fewer than before), so the bests stored name the last win that was saved.
constexpr int kSlowestWin = 1000000;
LevelWin WinFor(int64_t n) {
    return {.level = 2,
            .stars = n < 40   ? 1
                     : n < 80 ? 2
                              : 3,
            .seconds = kSlowestWin - static_cast<int>(n),
            .movesLeft = static_cast<int>(n)};
}

// The level saved by the n-th save of the level loop: each differs from the one before.
int LevelFor(int64_t n) {
    return LevelProgressManager::FirstLevelIndex + static_cast<int>(n % 10);
}

[[noreturn]] void RunSaver(Saver saver, const fs::path& folder, int report, int64_t next) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SaveWorld world(folder);
    if (!world.Start()) _exit(3);
    for (int64_t n = next;; ++n) {
        int64_t value = n;
        if (saver == Saver::Coins) {
            world.wallet().AddScore(1);
            value = world.wallet().currentScore;
        } else if (saver == Saver::Level) {
            world.progress().SaveLevelIndex(LevelFor(n));
        } else {
            LevelResults::Record(WinFor(n), false);
        }
        if (write(report, &value, sizeof value) != sizeof value) _exit(4);
        if (n % 4 == 0) world.Frame();  // frames go on between saves, as in play
    }
}

struct Round {
    std::optional<int64_t> lastReported;
    int64_t reports = 0;
    int killAfterUs = 0;  // after the start, or after the first report; with the seed, replays the round
};

// Forks a saver, kills it at a random moment and collects what it reported.
::testing::AssertionResult KillOnce(Saver saver, const fs::path& folder, int64_t next, bool duringStartUp,
                                    std::mt19937& rng, Round& round) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return ::testing::AssertionFailure() << "no pipe";
    pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no fork";
    if (child == 0) {
        close(pipeFds[0]);
        RunSaver(saver, folder, pipeFds[1], next);
    }
    close(pipeFds[1]);
    if (duringStartUp) {
        round.killAfterUs = std::uniform_int_distribution<int>(0, 15000)(rng);
    } else {
        pollfd first{pipeFds[0], POLLIN, 0};
        poll(&first, 1, 30000);
        round.killAfterUs = std::uniform_int_distribution<int>(0, 20000)(rng);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(round.killAfterUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int64_t value = 0;
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) {
        round.lastReported = value;
        ++round.reports;
    }
    close(pipeFds[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return ::testing::AssertionFailure() << "the saver ended by itself (status " << status << ")";
    return ::testing::AssertionSuccess();
}

class KilledWhileSaving : public ::testing::TestWithParam<Saver> {};

TEST_P(KilledWhileSaving, EveryReturnedSaveSurvivesAndTheStoreStaysSound) {
    const Saver saver = GetParam();
    const std::string key = saver == Saver::Coins   ? StoredKeys::CoinsTotal
                            : saver == Saver::Level ? StoredKeys::LevelIndex
                                                    : LevelResults::BestTimeKey(2);
    TempFolder folder;
    constexpr unsigned kSeed = 20240611;
    std::mt19937 rng(kSeed);
    // Coins: the balance so far. Level: the number of the last save that is known to be in the store.
    int64_t confirmed = 0;
    if (saver == Saver::Level) {
        PrefsStore store(PrefsSettings{.directory = folder.path().string()});
        store.SetInt(key, LevelFor(0));
    }
    int64_t saves = 0, duringStartUp = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const bool early = kill % 5 == 0;
        Round round;
        ASSERT_TRUE(KillOnce(saver, folder.path(), confirmed + 1, early, rng, round));
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", killed " + std::to_string(round.killAfterUs) +
                     " us after " + (early ? "the start" : "the first save returned"));
        // A save that never returns (a syncer that deadlocks) would otherwise pass every round.
        if (!early) {
            ASSERT_GE(round.reports, 1) << "no save returned within 30 s";
        }
        saves += round.reports;
        duringStartUp += round.reports == 0;
        const int64_t last = round.lastReported.value_or(confirmed);

        LogCapture log;
        PrefsStore store(PrefsSettings{.directory = folder.path().string()});
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        const int stored = store.GetInt(key, 0);
        if (saver == Saver::Coins) {
            ASSERT_TRUE(stored == last || stored == last + 1) << "stored " << stored << ", reported " << last;
            confirmed = stored;
        } else if (saver == Saver::Level) {
            ASSERT_TRUE(stored == LevelFor(last) || stored == LevelFor(last + 1))
                << "stored " << stored << ", reported save " << last;
            confirmed = stored == LevelFor(last) ? last : last + 1;
        } else if (last > 0 || store.HasKey(key)) {
            // The best time names the win; its moves, stars and the furthest level came with it.
            const int64_t win = kSlowestWin - stored;
            ASSERT_TRUE(win == last || win == last + 1) << "stored the win " << win << ", reported " << last;
            EXPECT_EQ(store.GetInt(LevelResults::BestMovesKey(2), -1), WinFor(win).movesLeft);
            EXPECT_EQ(store.GetInt(LevelResults::StarsKey(2), -1), WinFor(win).stars);
            EXPECT_EQ(store.GetInt(LevelResults::FurthestKey, -1), 2);
            confirmed = win;
        }
    }
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    std::printf("%d kills survived (%lld with no save yet), %lld saves returned, %s\n", kKills,
                static_cast<long long>(duringStartUp), static_cast<long long>(saves),
                (std::string(saver == Saver::Coins   ? "balance "
                             : saver == Saver::Level ? "level saves "
                                                     : "wins ") +
                 std::to_string(confirmed))
                    .c_str());
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledWhileSaving,
                         ::testing::Values(Saver::Coins, Saver::Level, Saver::Results), [](const auto& info) {
                             return info.param == Saver::Coins   ? "Coins"
                                    : info.param == Saver::Level ? "LevelIndex"
                                                                 : "StarsAndBests";
                         });

}  // namespace
}  // namespace fl::test::reliability
