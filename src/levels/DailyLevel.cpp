#include "levels/DailyLevel.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "levels/DailyStreak.h"
#include "levels/LevelManager.h"
#include "levels/PlayModes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/data/DataLoader.h"

namespace fl {
namespace {

constexpr const char* kFolder = "daily";

// The days that have a shipped level, in date order.
std::vector<CivilDate> ShippedDays(const std::string& dataDir) {
    std::vector<CivilDate> days;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/" + kFolder, ec)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() != ".json") continue;
        if (std::optional<CivilDate> d = LocalDate::Parse(p.stem().string())) days.push_back(*d);
    }
    std::sort(days.begin(), days.end(), [](const CivilDate& a, const CivilDate& b) {
        return LocalDate::DayNumber(a) < LocalDate::DayNumber(b);
    });
    return days;
}

}  // namespace

void DailyLevel::Describe(TypeBuilder<DailyLevel>& t) {
    t.Field("date", &DailyLevel::date);
    t.State("recorded_", &DailyLevel::recorded_);
}

std::string DailyLevel::FileOf(const CivilDate& day) {
    return std::string(kFolder) + "/" + LocalDate::Format(day) + ".json";
}

bool DailyLevel::OpenToday(Engine& engine) {
    DataLoader* loader = engine.GetService<DataLoader>();
    std::vector<SceneEntry> list = engine.sceneList();
    auto entry = std::find_if(list.begin(), list.end(),
                              [](const SceneEntry& e) { return e.name == PlayModes::DailyScene; });
    if (!loader || entry == list.end()) {
        Log::Error(std::string("There is no \"") + PlayModes::DailyScene + "\" scene in the scene list.");
        return false;
    }
    CivilDate today = LocalDate::Today();
    std::string file = FileOf(today);
    if (!std::filesystem::exists(loader->dataDir() + "/" + file)) {
        std::vector<CivilDate> days = ShippedDays(loader->dataDir());
        if (days.empty()) {
            Log::Error("No daily level is shipped (" + loader->dataDir() + "/" + kFolder + " holds none).");
            return false;
        }
        int64_t n = static_cast<int64_t>(days.size());
        CivilDate stand = days[static_cast<size_t>(((LocalDate::DayNumber(today) % n) + n) % n)];
        Log::Warning("No daily level for " + LocalDate::Format(today) + "; playing the one of " +
                     LocalDate::Format(stand) + ".");
        file = FileOf(stand);
    }
    int index = static_cast<int>(entry - list.begin());
    if (entry->path != file) {
        entry->path = file;
        engine.SetSceneList(std::move(list), loader->Builder());
    }
    return SceneManager::LoadSceneOrLog(index);
}

void DailyLevel::LateUpdate() {
    if (recorded_ || !LevelManager::Instance || !LevelManager::Instance->win()) return;
    recorded_ = true;
    // The day it was played on: a day without a level of its own plays another day's, and it is still
    // today that was won.
    CivilDate today = LocalDate::Today();
    int streak = DailyStreak::RecordWin(today);
    Log::Info("Daily level of " + LocalDate::Format(today) + " won; streak " + ToText(streak) + ".");
}

void DailyLauncher::Start() {
    if (!DailyLevel::OpenToday(engine())) {
        SceneManager::LoadSceneOrLog("MainMenu");
    }
}

}  // namespace fl
