#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// Matches by prefix only, so a test can count the moved files without knowing how the rest of the
// name is formed.
std::vector<fs::path> SetAsideFiles(const TempFolder& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-")) found.push_back(entry.path());
    return found;
}

// Goes around the store to plant content it would not write itself. sqlite3_open creates a missing
// file, so a case can build a database from nothing. A failed ASSERT leaves only this helper; the
// calling test goes on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(PrefsStore, ValuesThatAreNotWholeNumbersAreSkippedWithAWarning) {
    TempFolder dir;
    { PrefsStore s(FileIn(dir.path())); }
    // SQLite keeps 'four' as text and 4.5 as a real whatever the column's declared type.
    // 9000000000 fits its 64-bit integers but not an int, which ends at 2147483647.
    RunSql(dir.file("prefs.db"),
           "INSERT INTO prefs VALUES('good', 4), ('text', 'four'), ('real', 4.5), ('huge', 9000000000);");
    LogCapture log;
    PrefsStore s(FileIn(dir.path()));
    // Bad rows cost only themselves: the file stays in use and the good row is read.
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("good"), 4);
    for (const char* bad : {"text", "real", "huge"}) {
        EXPECT_FALSE(s.HasKey(bad)) << bad;
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "Stored setting \"" + std::string(bad) + "\" in \"" +
                                                dir.file("prefs.db").string() +
                                                "\" is not a whole number in range and was ignored."));
    }
}

// A row whose key is bytes spelling a key of ours is another row, which the game never writes: it must not
// shadow the real value at every start.
TEST(PrefsStore, AKeyStoredAsBytesIsIgnoredAndNeverShadowsTheRealValue) {
    TempFolder dir;
    {
        PrefsStore s(FileIn(dir.path()));
        s.SetInt("GAME_COINS_TOTAL", 5);
    }
    RunSql(dir.file("prefs.db"), "INSERT INTO prefs VALUES(CAST('GAME_COINS_TOTAL' AS BLOB), 999);");
    for (int expected : {5, 6}) {
        LogCapture log;
        PrefsStore s(FileIn(dir.path()));
        EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), expected);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "A stored setting in \"" + dir.file("prefs.db").string() +
                                                        "\" has a key that is not text and was ignored."));
        s.SetInt("GAME_COINS_TOTAL", 6);
    }
}

TEST(PrefsStore, ADirectoryInTheFilesPlaceLeavesTheStoreInMemory) {
    TempFolder dir;
    fs::create_directory(dir.file("prefs.db"));
    LogCapture log;
    {
        PrefsStore s(FileIn(dir.path()));
        EXPECT_FALSE(s.persistent());
        s.SetInt("GAME_COINS_TOTAL", 3);
        // In memory Save still reports success, and repeated saves must not add to the single
        // error counted below.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), 3);
    }
    std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(dir.file("prefs.db").string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("a directory is in its place"), std::string::npos) << lines[0].text;
    // Unlike a damaged file, the directory is neither moved nor replaced.
    EXPECT_TRUE(fs::is_directory(dir.file("prefs.db")));
    EXPECT_TRUE(SetAsideFiles(dir).empty());
}

// Without a folder there is no file, and never one beside wherever the game was started.
TEST(PrefsStore, NoFolderKeepsTheStoreInMemoryAndMakesNothingInTheWorkingFolder) {
    TempFolder dir;
    const fs::path started = fs::current_path();
    fs::current_path(dir.path());
    {
        LogCapture log;
        PrefsStore s(FileIn(""));
        s.SetInt("GAME_COINS_TOTAL", 3);
        EXPECT_TRUE(s.Save());
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(s.GetInt("GAME_COINS_TOTAL"), 3);
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "Stored settings file \"prefs.db\" cannot be used (no folder was "
                                 "found for it); settings are kept in memory for this run."));
    }
    fs::current_path(started);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PrefsStore, MissingDirectoriesAreCreated) {
    TempFolder dir;
    PrefsStore s(FileIn(dir.path() / "a" / "b"));
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(fs::exists(dir.path() / "a" / "b" / "prefs.db"));
}

// Runs in a forked child that gives up root, so permissions bite: a read-only file is read but never written.
void ReadOnlyFileIsReadAndKeptInMemory(const TempFolder& dir) {
    // Root ignores permission bits. The chown calls come first because they need root, and setgid
    // comes before setuid because the process may not change its group after giving up root.
    if (geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (chown(dir.path().c_str(), kNobody, kNobody) != 0 ||
            chown(dir.file("prefs.db").c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
            setuid(kNobody) != 0)
            _exit(2);
    }
    // The folder is locked as well, since write access to it would allow files to be created or
    // renamed there.
    if (chmod(dir.file("prefs.db").c_str(), 0444) != 0 || chmod(dir.path().c_str(), 0555) != 0) _exit(3);
    LogCapture log;
    bool ok = true;
    {
        PrefsStore s(FileIn(dir.path()));
        ok = ok && !s.persistent() && s.GetInt("GAME_LEVEL_INDEX") == 5;
        s.SetInt("GAME_LEVEL_INDEX", 6);
        ok = ok && s.Save() && s.GetInt("GAME_LEVEL_INDEX") == 6;
    }
    // Counted after the store has closed, so a line logged by the close would count too.
    size_t errors = log.Lines().size();
    if (!ok) std::fprintf(stderr, "the read-only store did not keep its values in memory\n");
    if (errors != 1) std::fprintf(stderr, "%zu log lines instead of one error\n", errors);
    // Exit codes tell the failures apart: 1 for a failed check, 2 for giving up root, 3 for chmod.
    // _exit also skips destructors, so the child does not clean up the parent's folder.
    _exit(ok && errors == 1 ? 0 : 1);
}

TEST(PrefsStoreDeathTest, AReadOnlyFileIsReadAndTheStoreGoesOnInMemory) {
    TempFolder dir;
    {
        PrefsStore s(FileIn(dir.path()));
        s.SetInt("GAME_LEVEL_INDEX", 5);
    }
    EXPECT_EXIT(ReadOnlyFileIsReadAndKeptInMemory(dir), ::testing::ExitedWithCode(0), "");
    // The child's chmod outlives it on disk, so the owner's rights to the folder are restored
    // here. The value read next must be 5, not the 6 the child held in memory.
    fs::permissions(dir.path(), fs::perms::owner_all);
    PrefsStore s(FileIn(dir.path()));
    EXPECT_EQ(s.GetInt("GAME_LEVEL_INDEX"), 5);
}

}  // namespace
}  // namespace fl::test
