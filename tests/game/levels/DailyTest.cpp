// The daily level, headless with real physics, on fixed dates: the menu names the day, Daily opens that day's
// shipped level (a day without one plays another's), a win pays the level rules' reward and stores the day
// and the streak (the next day makes it one longer, a gap starts it again at 1), and its Next goes back to
// the menu with the saved level left as it was. And the shipped levels themselves: every one parses, and each
// is recorded in the manifest with a bot win rate of 6 to 16 of 20 seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "levels/LevelManager.h"
#include "platform/core/LocalDate.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/store/Prefs.h"

namespace fl::test {
namespace {

constexpr int kMenu = 1;
constexpr int kDaily = 13;

struct ShippedDay {
    std::string date;
    int variant = 0, wins = 0, seeds = 0;
};

// data/daily/days.tsv, the build's record of each day it kept.
std::vector<ShippedDay> Manifest() {
    std::vector<ShippedDay> days;
    std::ifstream in(std::string(FL_SOURCE_DIR) + "/data/daily/days.tsv");
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        ShippedDay d;
        row >> d.date >> d.variant >> d.wins >> d.seeds;
        days.push_back(d);
    }
    return days;
}

// Fixes today for one test and gives the device's clock back after it.
class FixedToday {
  public:
    explicit FixedToday(const CivilDate& day) { LocalDate::SetToday(day); }
    ~FixedToday() { LocalDate::SetToday(std::nullopt); }
    void Set(const CivilDate& day) { LocalDate::SetToday(day); }
};

CivilDate After(const CivilDate& day, int days) {
    return LocalDate::FromDayNumber(LocalDate::DayNumber(day) + days);
}

// Closes the objective panel once it has popped in, completes the level's Castles, and runs until the win
// panel is up.
::testing::AssertionResult WinTheLevel(GameWorld& world) {
    world.Seconds(1.0f);
    if (!world.Click("Canvas/ObjectivePanel/Box/CloseButton"))
        return ::testing::AssertionFailure() << "no panel";
    LevelManager* level = LevelManager::Instance.get();
    if (!level) return ::testing::AssertionFailure() << "no level rules";
    for (int i = 0; i < level->winPiecesRequired; ++i)
        level->OnWinPieceCreated({0, 1, 0});
    if (!world.RunUntil([&] { return world.Shown("Canvas/WinPanel"); }, 20.0f))
        return ::testing::AssertionFailure() << "no win panel";
    world.Seconds(1.0f);
    return ::testing::AssertionSuccess();
}

TEST(Daily, EveryShippedLevelParsesAndTheBotWonItIn6To16Of20) {
    std::vector<ShippedDay> days = Manifest();
    ASSERT_FALSE(days.empty()) << "data/daily/days.tsv lists no day";
    GameWorld world;
    DataLoader* loader = world.engine.GetService<DataLoader>();
    ASSERT_TRUE(loader);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FL_SOURCE_DIR) + "/data/daily"))
        if (entry.path().extension() == ".json") ++files;
    EXPECT_EQ(files, days.size()) << "a level without its line in days.tsv, or a line without its level";
    for (const ShippedDay& d : days) {
        SCOPED_TRACE(d.date);
        ASSERT_TRUE(LocalDate::Parse(d.date));
        EXPECT_EQ(d.seeds, 20);
        EXPECT_GE(d.wins, 6);
        EXPECT_LE(d.wins, 16);
        Scene scratch(world.engine, d.date, -1);
        Status built = loader->BuildScene("daily/" + d.date + ".json", scratch);
        EXPECT_TRUE(built.ok()) << built.message();
    }
}

TEST(Daily, TheMenuNamesTheDayAndAWinPaysStoresTheDayAndGoesBackToTheMenu) {
    std::vector<ShippedDay> days = Manifest();
    ASSERT_FALSE(days.empty());
    CivilDate day = *LocalDate::Parse(days.front().date);
    FixedToday today(day);
    GameWorld world;
    Prefs::SetInt(StoredKeys::UserAge, 30);  // the age prompt has been answered
    ASSERT_TRUE(world.LoadScene(kMenu));
    EXPECT_EQ(world.Text("Canvas/DailyButton/Text"), "Daily - " + days.front().date);

    ASSERT_TRUE(world.Click("Canvas/DailyButton"));
    world.FinishSceneLoad();
    ASSERT_EQ(world.sceneIndex(), kDaily);
    EXPECT_EQ(world.engine.sceneList()[kDaily].path, "daily/" + days.front().date + ".json");
    ASSERT_TRUE(LevelManager::Instance);
    const int reward = LevelManager::Instance->winReward;
    EXPECT_GT(reward, 0);
    ASSERT_TRUE(WinTheLevel(world));
    world.Seconds(5.0f);  // every coin lands
    EXPECT_EQ(Prefs::GetInt(StoredKeys::CoinsTotal, 0), reward);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::DailyLastWon, 0), LocalDate::ToNumber(day));
    EXPECT_EQ(Prefs::GetInt(StoredKeys::DailyStreak, 0), 1);

    ASSERT_TRUE(world.Click("Canvas/WinPanel/Box/NextButton"));
    world.Seconds(2.0f);
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), kMenu);
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelIndex));
    EXPECT_EQ(world.Text("Canvas/DailyButton/Text"), "Daily - " + days.front().date + "\nStreak: 1 day");
}

TEST(Daily, ConsecutiveDaysLengthenTheStreakAndAGapStartsItAgain) {
    std::vector<ShippedDay> days = Manifest();
    ASSERT_FALSE(days.empty());
    const CivilDate first = *LocalDate::Parse(days.front().date);
    FixedToday today(first);
    TempFolder saves("fl-daily");
    struct Step {
        int day;     // days after the first
        int streak;  // stored after the win
    };
    // The day after makes 2, a second win that day changes nothing, two days missed start again at 1.
    for (const Step s : {Step{0, 1}, Step{1, 2}, Step{1, 2}, Step{4, 1}, Step{5, 2}}) {
        SCOPED_TRACE("day +" + std::to_string(s.day));
        CivilDate day = After(first, s.day);
        today.Set(day);
        GameWorldSettings settings;
        settings.saveDir = saves.path();
        GameWorld world(settings);
        // Opened by number, as a run's --scene opens it: the launcher finds the day's level.
        ASSERT_TRUE(world.LoadScene(kDaily));
        world.FinishSceneLoad();
        ASSERT_TRUE(LevelManager::Instance) << "no daily level for " << LocalDate::Format(day);
        ASSERT_TRUE(WinTheLevel(world));
        EXPECT_EQ(Prefs::GetInt(StoredKeys::DailyLastWon, 0), LocalDate::ToNumber(day));
        EXPECT_EQ(Prefs::GetInt(StoredKeys::DailyStreak, 0), s.streak);
    }
    // The menu shows the streak while it can still go on: on the day after the last win, not the one after.
    for (const Step s : {Step{6, 2}, Step{7, 0}}) {
        CivilDate day = After(first, s.day);
        today.Set(day);
        GameWorldSettings settings;
        settings.saveDir = saves.path();
        GameWorld world(settings);
        ASSERT_TRUE(world.LoadScene(kMenu));
        std::string text = "Daily - " + LocalDate::Format(day);
        if (s.streak) text += "\nStreak: " + std::to_string(s.streak) + " days";
        EXPECT_EQ(world.Text("Canvas/DailyButton/Text"), text);
    }
}

TEST(Daily, ADayWithoutAShippedLevelPlaysAnotherDaysWithAWarning) {
    FixedToday today(*LocalDate::Parse("1999-12-31"));
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kDaily));
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), kDaily);
    EXPECT_TRUE(LevelManager::Instance);
    const std::string warning = "No daily level for 1999-12-31; playing the one of ";
    bool warned = false;
    for (const LogLine& line : world.log.Lines())
        warned = warned || (line.level == LogLevel::Warning && line.text.starts_with(warning));
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace fl::test
