// The save folder as someone else leaves it: links, pipes and directories in the store's places, a folder
// that is read-only with the newest balance still in the log, a folder deleted while the game runs, and
// another process holding the store's write lock. Each through the game's own save path (the wallet and the
// progress manager), with real files and real second processes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SaveWorld.h"
#include "game/StoredKeys.h"
#include "platform/store/PrefsFile.h"

namespace fl::test::reliability {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr uid_t kNobody = 65534;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteStore(const fs::path& folder, int coins) {
    PrefsStore store(PrefsSettings{.directory = folder.string()});
    store.SetInt(StoredKeys::CoinsTotal, coins);
    store.SetInt(StoredKeys::LevelIndex, 6);
}

std::vector<fs::path> SetAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find("damaged") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

size_t LinesWith(const LogCapture& log, std::string_view part) {
    const std::vector<LogLine> lines = log.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(part) != std::string::npos;
    }));
}

// The checks of a forked child, which exits 0 when all of them hold.
void Check(bool ok, const std::string& what, bool& all) {
    if (!ok) std::fprintf(stderr, "%s\n", what.c_str());
    all = all && ok;
}

// ---------------------------------------------------------------- not a file in the store's place

struct InThePlace {
    const char* name;
    const char* suffix;  // of the place: "" for the file itself, "-wal", "-journal", "-shm"
    const char* kind;    // as the error names it
    // Makes the thing at `place`; `outside` is a folder beside the save folder that must stay untouched.
    std::function<void(const fs::path& place, const fs::path& outside)> make;
};

void PrintTo(const InThePlace& c, std::ostream* os) {
    *os << c.name;
}

const InThePlace kInThePlace[] = {
    {"PipeAsTheFile", "", "a named pipe",
     [](const fs::path& p, const fs::path&) { mkfifo(p.c_str(), 0644); }},
    {"DanglingLinkAsTheFile", "", "a symbolic link",
     [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside / "elsewhere.db", p); }},
    {"LinkToAStoreElsewhere", "", "a symbolic link",
     [](const fs::path& p, const fs::path& outside) {
         WriteStore(outside, 500);
         fs::create_symlink(outside / "prefs.db", p);
     }},
    {"DanglingLinkAsTheLog", "-wal", "a symbolic link",
     [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside / "elsewhere-wal", p); }},
    {"DanglingLinkAsTheJournal", "-journal", "a symbolic link",
     [](const fs::path& p, const fs::path& outside) {
         fs::create_symlink(outside / "elsewhere-journal", p);
     }},
    {"DanglingLinkAsTheSharedMemory", "-shm", "a symbolic link",
     [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside / "elsewhere-shm", p); }},
    {"DirectoryAsTheLog", "-wal", "a directory",
     [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    {"PipeAsTheLog", "-wal", "a named pipe",
     [](const fs::path& p, const fs::path&) { mkfifo(p.c_str(), 0644); }},
};

// What a place holds, to see that it was left as it was.
std::string Describe(const fs::path& place) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(place, ec);
    if (fs::is_symlink(st)) return "link to " + fs::read_symlink(place, ec).string();
    return std::to_string(static_cast<int>(st.type()));
}

// Each name in a folder with what it holds.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string() + ": " + ReadBytes(entry.path()));
    std::sort(names.begin(), names.end());
    return names;
}

void PlaysOnInMemoryAndLeavesThePlaceAlone(const fs::path& folder, const fs::path& outside,
                                           const InThePlace& c) {
    alarm(30);  // a store that blocks in open() must fail the test, not hang it
    const fs::path store = folder / "prefs.db";
    const fs::path place = store.string() + c.suffix;
    const std::string before = Describe(place);
    const std::vector<std::string> outsideBefore = Listing(outside);
    bool all = true;
    {
        SaveWorld world(folder);
        if (!world.Start()) _exit(4);
        Check(world.coinLabel() == "Coin: 0", "the level did not start from defaults: " + world.coinLabel(),
              all);
        int credited = PlayCrediting(world, 600);
        world.progress().SaveLevelIndex(4);
        Check(world.coinLabel() == "Coin: " + std::to_string(credited), "credits were not kept", all);
        std::vector<std::string> errors = StoreErrors(world.log);
        Check(errors.size() == 1, "not exactly one error about the store", all);
        const std::string said =
            std::string(c.kind) +
            (*c.suffix ? " is in the place of \"" + place.string() + "\"" : " is in its place");
        Check(!errors.empty() && errors[0].find("Stored settings file \"" + store.string() + "\"") == 0 &&
                  errors[0].find(said) != std::string::npos,
              "the error does not name the place: " + (errors.empty() ? "" : errors[0]), all);
    }
    Check(Describe(place) == before, "the thing in the store's place was changed", all);
    Check(Listing(outside) == outsideBefore, "a file outside the save folder was made or changed", all);
    Check(SetAside(folder).empty(), "something was set aside", all);
    _exit(all ? 0 : 1);
}

class NotAFileInTheStoresPlace : public ::testing::TestWithParam<InThePlace> {};

TEST_P(NotAFileInTheStoresPlace, IsLeftAloneSaidOnceAndTheGamePlaysOnInMemory) {
    TempFolder folder, outside;
    const InThePlace& c = GetParam();
    if (*c.suffix) WriteStore(folder.path(), 77);
    c.make(folder.path() / ("prefs.db" + std::string(c.suffix)), outside.path());
    const std::string outsideStore = ReadBytes(outside.path() / "prefs.db");
    EXPECT_EXIT(PlaysOnInMemoryAndLeavesThePlaceAlone(folder.path(), outside.path(), c),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(outside.path() / "prefs.db"), outsideStore);
}

INSTANTIATE_TEST_SUITE_P(Reliability, NotAFileInTheStoresPlace, ::testing::ValuesIn(kInThePlace),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a read-only folder

// Commits `coins` into the write-ahead log only: a child commits on the store's own connection, which leaves
// checkpoints to the syncer, and dies before anything folds the log into the file.
void CommitToTheLogOnly(const fs::path& folder, int coins) {
    pid_t child = fork();
    if (child == 0) {
        PrefsFile file;
        PrefsValues values;
        if (file.Open((folder / "prefs.db").string(), values).error != PrefsOpenError::None) _exit(2);
        if (!file.Commit(false, {{StoredKeys::CoinsTotal, coins}})) _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// As nobody, so that the folder's permissions hold (root passes every check).
void ReadOnlyFolderIsReadWithItsLog(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (chown(entry.path().c_str(), kNobody, kNobody) != 0 || chmod(entry.path().c_str(), 0444) != 0)
            _exit(2);
    if (chown(folder.c_str(), kNobody, kNobody) != 0 || chmod(folder.c_str(), 0555) != 0) _exit(2);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    bool all = true;
    {
        SaveWorld world(folder);
        if (!world.Start()) _exit(4);
        Check(!world.store().persistent(), "the store opened a read-only folder for writing", all);
        Check(world.coinLabel() == "Coin: 900", "the balance in the log was not read: " + world.coinLabel(),
              all);
        int credited = PlayCrediting(world, 120);
        // The folder becomes writable: the store's next retry (on game time) writes what the game holds.
        if (chmod(folder.c_str(), 0755) != 0) _exit(5);
        for (const auto& entry : fs::directory_iterator(folder))
            if (chmod(entry.path().c_str(), 0644) != 0) _exit(5);
        credited += PlayCrediting(world, 600);
        Check(world.store().persistent(), "the file was not opened once the folder was writable", all);
        Check(world.coinLabel() == "Coin: " + std::to_string(900 + credited), "credits were not kept", all);
        Check(StoreErrors(world.log).size() == 1, "not exactly one error about the store", all);
    }
    _exit(all ? 0 : 1);
}

TEST(ReadOnlySaveFolderDeathTest, ItsNewestBalanceInTheLogIsReadAndKeptWhenItBecomesWritable) {
    TempFolder folder;
    WriteStore(folder.path(), 500);
    CommitToTheLogOnly(folder.path(), 900);
    ASSERT_TRUE(fs::exists(folder.path() / "prefs.db-wal"));
    EXPECT_EXIT(ReadOnlyFolderIsReadWithItsLog(folder.path()), ::testing::ExitedWithCode(0), "");
    SaveWorld world(folder.path());
    ASSERT_TRUE(world.Start());
    EXPECT_EQ(world.coinLabel(), "Coin: " + std::to_string(900 + 12 + 60));
    EXPECT_TRUE(StoreErrors(world.log).empty());
}

// A store the run could not read whole (here: not at all, its file unreadable) must not write its guesses
// over the file once it can.
void UnreadableFolderNeverOverwritesTheFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (chown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(2);
    if (chown(folder.c_str(), kNobody, kNobody) != 0 || chmod(folder.c_str(), 0) != 0) _exit(2);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    bool all = true;
    {
        SaveWorld world(folder);
        if (!world.Start()) _exit(4);
        Check(world.coinLabel() == "Coin: 0", "an unreadable store showed a balance", all);
        PlayCrediting(world, 120);
        if (chmod(folder.c_str(), 0755) != 0) _exit(5);
        PlayCrediting(world, 600);
        world.progress().SaveLevelIndex(9);
        Check(world.store().persistent(), "the file was not opened once the folder could be read", all);
        Check(LinesWith(world.log, "could not be read whole at start-up") == 1, "the kept file was not said",
              all);
    }
    _exit(all ? 0 : 1);
}

TEST(ReadOnlySaveFolderDeathTest, ARunThatCouldNotReadTheFileNeverWritesOverIt) {
    TempFolder folder;
    WriteStore(folder.path(), 500);
    EXPECT_EXIT(UnreadableFolderNeverOverwritesTheFile(folder.path()), ::testing::ExitedWithCode(0), "");
    PrefsStore store(PrefsSettings{.directory = folder.path().string()});
    EXPECT_EQ(store.GetInt(StoredKeys::CoinsTotal), 500);
    EXPECT_EQ(store.GetInt(StoredKeys::LevelIndex), 6);
}

// ---------------------------------------------------------------- the folder deleted while the game runs

TEST(DeletedSaveFolder, IsCreatedAgainAtTheNextSaveWithEverythingHeld) {
    TempFolder folder;
    const fs::path saves = folder.path() / "saves";
    int credited = 0;
    {
        SaveWorld world(saves);
        ASSERT_TRUE(world.Start());
        credited += PlayCrediting(world, 120);
        world.progress().SaveLevelIndex(3);
        // Another process removes the whole folder, as a cleaner or the player might.
        pid_t child = fork();
        if (child == 0) {
            execlp("rm", "rm", "-rf", saves.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_FALSE(fs::exists(saves));
        for (int level = 4; level <= 8; ++level) {
            credited += PlayCrediting(world, 60);
            world.progress().SaveLevelIndex(level);
        }
        EXPECT_TRUE(fs::exists(saves / "prefs.db"));
        EXPECT_EQ(LinesWith(world.log, "was removed while the game ran"), 1u);
        EXPECT_TRUE(StoreErrors(world.log).empty());
    }
    SaveWorld next(saves);
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.coinLabel(), "Coin: " + std::to_string(credited));
    EXPECT_EQ(next.progress().GetNextLevelIndex(), 8);
}

// ---------------------------------------------------------------- another process holds the write lock

// A second process that takes the store's write lock when asked and holds it until told to let go. It is
// started before the game opens the store: a process forked from one with an open connection must not use
// SQLite.
class LockHolder {
  public:
    explicit LockHolder(const fs::path& store) {
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) ADD_FAILURE() << "no pipe";
        pid_ = fork();
        if (pid_ == 0) Serve(store);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Runs `sql`, which takes the lock ("BEGIN IMMEDIATE", or a journal mode switch first).
    ::testing::AssertionResult Lock(const std::string& sql) {
        const size_t n = sql.size() + 1;
        char taken = 0;
        if (write(toChild_[1], sql.c_str(), n) != static_cast<ssize_t>(n) ||
            read(toParent_[0], &taken, 1) != 1 || !taken)
            return ::testing::AssertionFailure() << "the second process could not take the lock";
        return ::testing::AssertionSuccess();
    }
    // Lets go of the lock `afterMs` from now (in steps of 10 ms, at most 1,270 ms).
    void Release(int afterMs = 0) {
        if (pid_ <= 0) return;
        char wait = static_cast<char>(afterMs / 10);
        if (write(toChild_[1], &wait, 1) != 1) ADD_FAILURE() << "cannot reach the second process";
        if (afterMs == 0) Join();
    }
    void Join() {
        if (pid_ <= 0) return;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    [[noreturn]] void Serve(const fs::path& store) {
        std::string sql;
        char c = 0;
        while (read(toChild_[0], &c, 1) == 1 && c != '\0')
            sql += c;
        sqlite3* db = nullptr;
        char taken = sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        char wait = 0;
        if (write(toParent_[1], &taken, 1) != 1 || read(toChild_[0], &wait, 1) != 1) _exit(2);
        usleep(static_cast<useconds_t>(wait) * 10000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }

    int toChild_[2] = {-1, -1}, toParent_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST(LockedStore, NoFrameWaitsForAnotherProcesssLockAndEveryChangeLandsOnceItIsLetGo) {
    TempFolder folder;
    WriteStore(folder.path(), 77);
    int credited = 0;
    {
        LockHolder holder(folder.file("prefs.db"));
        SaveWorld world(folder.path());
        ASSERT_TRUE(world.Start());
        ASSERT_TRUE(world.store().persistent());
        ASSERT_TRUE(holder.Lock("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Other', 1)"));
        double longest = 0;
        for (int f = 0; f < 600; ++f) {
            const auto start = std::chrono::steady_clock::now();
            if (f % 10 == 0) {
                world.wallet().AddScore(1);
                ++credited;
            }
            if (f == 300) world.progress().SaveLevelIndex(5);
            world.Frame();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("longest frame while another process held the lock: %.2f ms\n", longest);
        // Waiting for the lock took 2 s a save; a frame is far from that even in a sanitizer build.
        EXPECT_LT(longest, 500.0);
        EXPECT_EQ(world.coinLabel(), "Coin: " + std::to_string(77 + credited));
        EXPECT_TRUE(world.log.Contains(
            LogLevel::Warning, "Level progress held: 5 will be written when the store can be written."));
        EXPECT_FALSE(world.log.Contains("Level progress saved: Next level is now scene index 5"));
        std::vector<std::string> errors = StoreErrors(world.log);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("database is locked"));

        holder.Release();
        credited += PlayCrediting(world, 60);
        EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Stored settings are written to \"" +
                                                           folder.file("prefs.db").string() + "\" again."));
        world.progress().SaveLevelIndex(6);
        EXPECT_TRUE(
            world.log.Contains(LogLevel::Info, "Level progress saved: Next level is now scene index 6"));
    }
    SaveWorld next(folder.path());
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.coinLabel(), "Coin: " + std::to_string(77 + credited));
    EXPECT_EQ(next.progress().GetNextLevelIndex(), 6);
}

// In rollback-journal mode the other process's lock keeps even a reader out, so the store plays in memory;
// at exit it waits a little for the lock and otherwise says what it could not write.
TEST(LockedStore, AtExitALockLetGoSoonIsWaitedForAndOneHeldOnIsReportedWithWhatWasNotWritten) {
    for (bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go at exit" : "held on");
        TempFolder folder;
        WriteStore(folder.path(), 77);
        LockHolder holder(folder.file("prefs.db"));
        ASSERT_TRUE(holder.Lock("PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE"));
        int credited = 0;
        LogCapture log;
        {
            SaveWorld world(folder.path());
            ASSERT_TRUE(world.Start());
            EXPECT_EQ(world.coinLabel(), "Coin: 77");
            credited = PlayCrediting(world, 120);
            if (letGo) holder.Release(500);
        }
        const std::string report =
            "Stored settings could not be written to \"" + folder.file("prefs.db").string() +
            "\" before the game closed; not written: GAME_COINS_TOTAL = " + std::to_string(77 + credited) +
            ".";
        EXPECT_EQ(log.Contains(LogLevel::Error, report), !letGo);
        holder.Release();
        PrefsStore store(PrefsSettings{.directory = folder.path().string()});
        EXPECT_EQ(store.GetInt(StoredKeys::CoinsTotal), letGo ? 77 + credited : 77);
    }
}

}  // namespace
}  // namespace fl::test::reliability
