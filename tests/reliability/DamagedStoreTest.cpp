// A damaged or unusable store file, as the game meets it at start-up or mid-play: the level runs with the
// defaults, the log says what happened once (never once a frame), a damaged file is kept aside byte for byte,
// and no save made afterwards is lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "SaveWorld.h"
#include "platform/store/Prefs.h"
#include "support/FileSizeLimit.h"

namespace fl::test::reliability {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads in binary, so that comparisons are byte for byte; a file that cannot be opened gives an
// empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a player has after a while: some coins, a later level, an age, and enough other rows for the file to
// span many pages (so that a cut or an overwritten page lands inside the table).
void WriteProgress(const TempFolder& folder) {
    PrefsStore store(PrefsSettings{.directory = folder.path().string()});
    store.SetInt("GAME_COINS_TOTAL", 77);
    store.SetInt("GAME_LEVEL_INDEX", 6);
    store.SetInt("UserAge", 30);
    for (int i = 0; i < 3000; ++i)
        store.SetInt("level-score-" + std::to_string(i), i);
}

// Adds to the schema of the store in the folder.
void Plant(const TempFolder& folder, const char* sql) {
    // The handle is closed on failure too, since SQLite can hand one out even when opening fails;
    // closing null does nothing.
    sqlite3* db = nullptr;
    if (sqlite3_open(folder.file("prefs.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot plant " << sql;
    sqlite3_close(db);
}

// Finds the kept copies by their name prefix. Directory order is unspecified, so callers rely on
// the count and on there being a single match.
std::vector<fs::path> SetAside(const TempFolder& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-")) found.push_back(entry.path());
    return found;
}

// One way to spoil the file. The name also becomes part of the test's name, so it has to be made
// of letters and digits.
struct Damage {
    const char* name;
    std::function<void(const TempFolder&)> apply;
};

// GoogleTest prints the parameter with this, giving its name instead of raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, TheLevelStartsFromDefaultsTheFileIsKeptAsideAndLaterSavesLast) {
    TempFolder folder;
    GetParam().apply(folder);
    // Taken before any store opens the file, so it is the state that the kept copy must match.
    const std::string damaged = ReadBytes(folder.file("prefs.db"));
    int credited = 0;
    {
        SaveWorld world(folder.path());
        ASSERT_TRUE(world.Start());
        // WriteProgress stored 77 coins and level 6. Seeing 0 and 2 shows that nothing is taken
        // from the damaged file, even in the cases where the old values are still readable in it.
        EXPECT_EQ(world.coinLabel(), "Coin: 0");
        EXPECT_EQ(world.progress().GetNextLevelIndex(), 2);
        credited = PlayCrediting(world, 120);
        // Differs from both the default 2 and the old 6, so the second start can tell where its
        // level came from.
        world.progress().SaveLevelIndex(4);
        std::vector<std::string> errors = StoreErrors(world.log);
        // Still one after the frames played and the saves made; the assertion also guards the
        // index below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("Stored settings file \"" + folder.file("prefs.db").string() +
                                         "\" is damaged"));
    }
    // Looked up only after the block has ended, when the first world has let go of its files.
    std::vector<fs::path> aside = SetAside(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);

    // A second start in the same folder. It must find a good file holding what was saved after the
    // damage, and report nothing.
    SaveWorld next(folder.path());
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(StoreErrors(next.log).empty());
    EXPECT_EQ(next.coinLabel(), "Coin: " + std::to_string(credited));
    EXPECT_EQ(next.progress().GetNextLevelIndex(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, DamagedStoreFile,
    ::testing::Values(
        Damage{"RandomBytes",
               [](const TempFolder& f) {
                   std::mt19937 rng(11);
                   std::string bytes(8192, '\0');
                   for (char& c : bytes)
                       c = static_cast<char>(rng());
                   WriteBytes(f.file("prefs.db"), bytes);
               }},
        Damage{"TextFile",
               [](const TempFolder& f) { WriteBytes(f.file("prefs.db"), "GAME_COINS_TOTAL=1000000\n"); }},
        Damage{"TruncatedInsideTheHeader",
               [](const TempFolder& f) {
                   WriteProgress(f);
                   fs::resize_file(f.file("prefs.db"), 60);
               }},
        Damage{"CutToHalf",
               [](const TempFolder& f) {
                   WriteProgress(f);
                   fs::resize_file(f.file("prefs.db"), fs::file_size(f.file("prefs.db")) / 2);
               }},
        Damage{"PageOverwrittenWithGarbage",
               [](const TempFolder& f) {
                   WriteProgress(f);
                   std::string bytes = ReadBytes(f.file("prefs.db"));
                   for (size_t i = 4096 * 2; i < 4096 * 3 && i < bytes.size(); ++i)
                       bytes[i] = '\x5a';
                   WriteBytes(f.file("prefs.db"), bytes);
               }},
        Damage{"ForeignDatabase",
               [](const TempFolder& f) { Plant(f, "CREATE TABLE scores(name TEXT, points REAL)"); }},
        Damage{"WrongColumns",
               [](const TempFolder& f) {
                   Plant(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT, extra BLOB)");
               }},
        // A trigger that would zero the balance at the next save.
        Damage{"PlantedTrigger",
               [](const TempFolder& f) {
                   WriteProgress(f);
                   Plant(f,
                         "CREATE TRIGGER zero AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 0 "
                         "WHERE key = 'GAME_COINS_TOTAL'; END");
               }},
        Damage{"ExtraTable",
               [](const TempFolder& f) {
                   WriteProgress(f);
                   Plant(f, "CREATE TABLE extra(x)");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnusableStore, ADirectoryInItsPlaceIsSaidOnceAndTheGamePlaysOnInMemory) {
    TempFolder folder;
    fs::create_directory(folder.file("prefs.db"));
    SaveWorld world(folder.path());
    ASSERT_TRUE(world.Start());
    EXPECT_EQ(world.coinLabel(), "Coin: 0");
    // Long enough for an error repeated with each frame or each save to show up in the count
    // below.
    int credited = PlayCrediting(world, 600);
    EXPECT_EQ(world.coinLabel(), "Coin: " + std::to_string(credited));
    std::vector<std::string> errors = StoreErrors(world.log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("a directory is in its place"));
    // Unlike a damaged file, the directory stays where it is and nothing is set aside.
    EXPECT_TRUE(fs::is_directory(folder.file("prefs.db")));
    EXPECT_TRUE(SetAside(folder).empty());
}

// The checks of a forked child, which exits 0 when all of them hold (a child so that it can give up root,
// under which permissions do not bite, and limit its file sizes).
void Check(bool ok, const char* what, bool& all) {
    // Printed to stderr because a child's test failures do not reach the parent, which sees only
    // its exit code and output. Going on after a failure lets one run report every broken check.
    if (!ok) std::fprintf(stderr, "%s\n", what);
    all = all && ok;
}

void ReadOnlyStoreIsReadAndSaidOnce(const TempFolder& folder) {
    // Ownership is changed first, while still root, so that the new user can change the modes
    // below. The group goes before the user, because after setuid the process may no longer change
    // it. Exit codes 2, 3 and 4 mark a failed setup, apart from 1 for a failed check.
    if (geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (chown(folder.path().c_str(), kNobody, kNobody) != 0 ||
            chown(folder.file("prefs.db").c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
            setuid(kNobody) != 0)
            _exit(2);
    }
    // The folder is closed too: with only the file read-only, a new file could still be created
    // beside it or the old one renamed.
    if (chmod(folder.file("prefs.db").c_str(), 0444) != 0 || chmod(folder.path().c_str(), 0555) != 0)
        _exit(3);
    bool all = true;
    {
        SaveWorld world(folder.path());
        if (!world.Start()) _exit(4);
        Check(world.coinLabel() == "Coin: 77", "the stored balance was not read", all);
        // The credits cannot be written, so the label must count them from memory on top of the
        // stored 77.
        int credited = PlayCrediting(world, 600);
        Check(world.coinLabel() == "Coin: " + std::to_string(77 + credited), "credits were not kept", all);
        Check(StoreErrors(world.log).size() == 1, "not exactly one error about the store", all);
    }
    // Leaves without running destructors or exit handlers inherited from the parent. The block
    // above has ended by now, so the world is already closed.
    _exit(all ? 0 : 1);
}

// GoogleTest runs suites whose names end in DeathTest before the others, which suits tests that
// fork.
TEST(UnusableStoreDeathTest, AReadOnlyStoreIsReadSaidOnceAndLeftAsItWas) {
    TempFolder folder;
    WriteProgress(folder);
    const std::string before = ReadBytes(folder.file("prefs.db"));
    EXPECT_EXIT(ReadOnlyStoreIsReadAndSaidOnce(folder), ::testing::ExitedWithCode(0), "");
    // The child was a separate process, so this compares what it really left on disk.
    EXPECT_EQ(ReadBytes(folder.file("prefs.db")), before);
}

// A file-size limit stands in for a full disk: while it holds, a big write (another part of the game saving
// much at once) cannot go through, and every save of the wallet fails with it.
void FullDiskIsSaidOnceAndNothingIsLost(const TempFolder& folder) {
    bool all = true;
    SaveWorld world(folder.path());
    if (!world.Start()) _exit(4);
    // Set after the start, so the store opens its file normally and only later writes fail.
    FileSizeLimit diskFull(64 * 1024);
    const std::string padding(200, 'x');
    // 2000 keys of more than 200 characters are over 400,000 bytes, far beyond the limit of
    // 65,536.
    for (int i = 0; i < 2000; ++i)
        Prefs::SetInt(padding + std::to_string(i), i);
    int credited = PlayCrediting(world, 600);
    // Many saves fail during these frames, but the trouble is reported once, when it begins.
    Check(StoreErrors(world.log).size() == 1, "not exactly one error while the disk was full", all);
    Check(world.coinLabel() == "Coin: " + std::to_string(77 + credited), "credits were not kept", all);
    diskFull.Lift();
    // One more coin triggers a save, and that save has to carry everything that failed before it.
    world.wallet().AddScore(1);
    Check(world.log.Contains(LogLevel::Info, "Stored settings are written to \"" +
                                                 folder.file("prefs.db").string() + "\" again."),
          "the save after the disk had room again was not said", all);
    // Recovery is told as information, so the number of errors stays at one.
    Check(StoreErrors(world.log).size() == 1, "a new error after the disk had room again", all);
    // The world is still open and its destructor does not run, so what the parent finds was
    // written by the saves themselves, not on closing.
    _exit(all ? 0 : 1);
}

TEST(UnusableStoreDeathTest, AFullDiskIsSaidOnceAndEverySaveLandsWhenThereIsRoomAgain) {
    TempFolder folder;
    WriteProgress(folder);
    EXPECT_EXIT(FullDiskIsSaidOnceAndNothingIsLost(folder), ::testing::ExitedWithCode(0), "");
    SaveWorld world(folder.path());
    ASSERT_TRUE(world.Start());
    // The child can return only an exit code, so its sum is spelled out: 77 stored, 60 from the
    // 600 frames and 1 after the limit was lifted, 138 in all.
    EXPECT_EQ(world.coinLabel(), "Coin: " + std::to_string(77 + 60 + 1));
    // The last key of the big write, to show that all of it landed; -1 would mean that it is
    // missing.
    EXPECT_EQ(world.store().GetInt(std::string(200, 'x') + "1999", -1), 1999);
}

// A disk full from the start: the store cannot even open its file, so the game plays on in memory with the
// stored values. Once there is room, the store's retry interval later (on game time) the file opens and takes
// everything the game holds.
void FullAtStartUpIsSaidOnceAndTheFileTakesOverWhenThereIsRoom(const TempFolder& folder) {
    // Set before the world is built, so that opening the file is what fails.
    FileSizeLimit diskFull(0);
    bool all = true;
    SaveWorld world(folder.path());
    if (!world.Start()) _exit(4);
    Check(!world.store().persistent(), "the store opened its file past the size limit", all);
    Check(world.coinLabel() == "Coin: 77", "the stored balance was not read", all);
    int credited = PlayCrediting(world, 600);
    // Saved while there is only memory to hold it; the parent later expects this 9 in the file.
    world.progress().SaveLevelIndex(9);
    Check(StoreErrors(world.log).size() == 1, "not exactly one error while the disk was full", all);

    diskFull.Lift();
    const std::string reopened = "Stored settings file \"" + folder.file("prefs.db").string() +
                                 "\" can be used again; the settings kept in memory are written to it.";
    // Plays in steps of 10 frames, 600 at most, and stops once the message appears, so the test
    // does not depend on the exact retry interval, only on its falling within those frames. Coins
    // earned while waiting are added up, as they must be kept too.
    for (int f = 0; f < 60 * 10 && !world.log.Contains(LogLevel::Info, reopened); f += 10)
        credited += PlayCrediting(world, 10);
    Check(world.store().persistent(), "the file was not opened once there was room", all);
    Check(StoreErrors(world.log).size() == 1, "a new error after the disk had room again", all);
    Check(world.coinLabel() == "Coin: " + std::to_string(77 + credited), "credits were not kept", all);
    // Tells the parent the balance, through the store it checks.
    Prefs::SetInt("CreditedInTheChild", 77 + credited);
    // Saved explicitly, because the exit below skips the closing of the store.
    Check(Prefs::Save(), "the last save failed", all);
    _exit(all ? 0 : 1);
}

TEST(UnusableStoreDeathTest, ADiskFullAtStartUpIsSaidOnceAndTheFileTakesOverWhenThereIsRoom) {
    TempFolder folder;
    WriteProgress(folder);
    EXPECT_EXIT(FullAtStartUpIsSaidOnceAndTheFileTakesOverWhenThereIsRoom(folder),
                ::testing::ExitedWithCode(0), "");
    SaveWorld world(folder.path());
    ASSERT_TRUE(world.Start());
    EXPECT_TRUE(StoreErrors(world.log).empty());
    EXPECT_EQ(world.progress().GetNextLevelIndex(), 9);
    // If the child's number were missing, the default would give "Coin: -1", which no kept balance
    // matches.
    EXPECT_EQ(world.coinLabel(), "Coin: " + std::to_string(world.store().GetInt("CreditedInTheChild", -1)));
}

}  // namespace
}  // namespace fl::test::reliability
