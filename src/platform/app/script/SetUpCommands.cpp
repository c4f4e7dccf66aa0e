// Setting the scene up from the script: loading a scene, placing a template's copy, designer fields, test
// ad network settings and stored settings. One that cannot be carried out ends the script with exit code 2.
#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/script/ScriptCommands.h"
#include "platform/app/script/ScriptRun.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FieldOverrides.h"
#include "platform/store/Prefs.h"

namespace fl {
namespace {

// The most copies of templates a script's spawns may keep alive at once. Copies made at one point all touch
// one another, and the physics keeps a record for every touching pair: past this the memory grows with the
// square of the count (about 300 MB at 500 copies, 1 GB at 1,000).
constexpr size_t kMostLiveSpawns = 500;

// Loads at once and runs one frame, so that what follows sees a scene whose components have started.
void LoadScene(ScriptRun& run, const ScriptCommand& cmd) {
    Engine& engine = run.engine();
    int index = -1;
    const auto& list = engine.sceneList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == cmd.target || std::to_string(i) == cmd.target) index = static_cast<int>(i);
    if (index < 0) return run.Fail(cmd, "scene " + cmd.target + " is not in the scene list", 2);
    Status s = engine.LoadSceneNow(index);
    if (!s.ok()) return run.Fail(cmd, s.message(), 2);
    run.RunFrameCount(1);
}

std::string CheckSpawn(const ScriptCommand& cmd) {
    if (!cmd.target.starts_with("@templates/") || cmd.target.size() == 11)
        return "spawn: expected @templates/NAME, got " + QuoteInput(cmd.target);
    return "";
}

void Spawn(ScriptRun& run, const ScriptCommand& cmd) {
    Engine& engine = run.engine();
    DataLoader* loader = engine.GetService<DataLoader>();
    if (!loader) return run.Fail(cmd, "spawn " + cmd.target + ": there is no scene loader", 2);
    Ref<GameObject> prototype;
    Status s = loader->GetTemplate(
        std::string_view(cmd.target).substr(std::string_view("@templates/").size()), prototype);
    if (!s.ok()) return run.Fail(cmd, "spawn: " + s.message(), 2);  // the loader's message names the template
    if (!prototype) return run.Fail(cmd, "spawn " + cmd.target + ": the template is missing", 2);
    std::erase_if(run.spawned, [](const Ref<GameObject>& copy) { return !copy; });
    if (run.spawned.size() >= kMostLiveSpawns)
        return run.Fail(cmd,
                        "spawn " + cmd.target + ": the script's " + std::to_string(kMostLiveSpawns) +
                            " spawned copies are all still there, and a script may keep no more at once",
                        2);
    glm::vec3 at(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]);
    run.spawned.emplace_back(engine.Instantiate(*prototype, at, prototype->transform().rotation()));
}

void SetField(ScriptRun& run, const ScriptCommand& cmd) {
    Engine& engine = run.engine();
    if (Status s = FieldOverrides::Of(engine).Set(engine, cmd.target, cmd.text); !s.ok())
        run.Fail(cmd, "set-field " + cmd.target + ": " + s.message(), 2);
}

std::string CheckAd(const ScriptCommand& cmd) {
    if (cmd.target != "admob" && cmd.target != "appodeal")
        return "ad: expected the network admob or appodeal, got " + QuoteInput(cmd.target);
    return "";
}

void Ad(ScriptRun& run, const ScriptCommand& cmd) {
    AdsService& ads = AdsService::Of(run.engine());
    AdNetworkSettings& settings = cmd.target == "admob" ? ads.admob().settings : ads.appodeal().settings;
    std::string error = SetAdNetworkSetting(settings, cmd.setting, cmd.text);
    if (!error.empty()) run.Fail(cmd, "ad " + cmd.target + " " + cmd.setting + ": " + error, 2);
}

void SetStored(ScriptRun& run, const ScriptCommand& cmd) {
    Prefs::SetInt(cmd.target, cmd.value);
    if (!Prefs::Save())
        run.Fail(cmd, "set-stored " + cmd.target + ": the stored settings could not be written", 2);
}

constexpr ScriptCommandKind kCommands[] = {
    {"scene", "p", nullptr, LoadScene},
    {"spawn", "pnnn", CheckSpawn, Spawn},
    {"set-field", "ps", CheckTypeDotField, SetField},
    {"ad", "pks", CheckAd, Ad},
    {"set-stored", "pi", nullptr, SetStored},
};

}  // namespace

std::span<const ScriptCommandKind> SetUpCommands() {
    return kCommands;
}

}  // namespace fl
