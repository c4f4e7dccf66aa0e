// daily_level: composes the daily level of a day, as a level scene file in the format of the designed ones
// (data/scenes/level_NN.json), from what the ten levels use: their stages (open board, rock, bumpers, ramp,
// narrow pass, split field, terrace, and the two pairings the levels make of them), their two piece sets
// (every launchable tier, or only Huts and Houses), one to three Castles, and a clock or a move budget set
// by the number of Castles. The same day and variant always give the same level; variant 1, 2, ... are the
// draws tools/daily/daily.sh takes when the bot finds variant 0 too hard or too easy.
//
//   daily_level --date YYYY-MM-DD [--variant N]     the scene file, on stdout
//   daily_level --date YYYY-MM-DD --describe [...]  one line: stage, pieces, castles, rule (tab-separated)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/LocalDate.h"

namespace {

using Json = nlohmann::ordered_json;

// splitmix64: small, and the same numbers on every platform and standard library, so a day's level can be
// made again anywhere.
struct Draws {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Int(int lo, int hi) {  // in [lo, hi]
        return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }
};

struct Placed {
    const char* stage;  // template under stage/
    double x = 0, y = 0, z = 0;
    bool placed = false;  // a position of its own; otherwise the template's
};

struct Stage {
    const char* key;   // for the report
    const char* name;  // the level's name
    const char* hint;  // the objective's first line, after the name
    std::vector<Placed> parts;
};

// The ten levels' stages, alone and as the levels pair them.
const std::vector<Stage>& Stages() {
    static const std::vector<Stage> stages = {
        {"open", "Open Field", "nothing in the way: merge fast.", {}},
        {"rock", "The Rock", "bank your throws round the boulder, or lob them over it.", {{"rock"}}},
        {"bumpers3",
         "Bumpers",
         "the posts spring pieces back: aim through the gaps.",
         {{"bumper", -2.6, 0, 2.5, true}, {"bumper", 0, 0, 2.5, true}, {"bumper", 2.6, 0, 2.5, true}}},
        {"bumpers2",
         "Twin Posts",
         "two posts guard the middle.",
         {{"bumper", -2.2, 0, 1.5, true}, {"bumper", 2.2, 0, 1.5, true}}},
        {"ramp", "The Ramp", "long throws slide back down the ramp.", {{"ramp"}}},
        {"narrow", "Narrow Pass", "a narrow lane: quick merges.", {{"narrow_walls"}}},
        {"log", "Split Field", "the log splits the board: small pieces stay on their side.", {{"log"}}},
        {"terrace", "The Terrace", "what lands on the terrace stays up there.", {{"terrace"}}},
        {"narrow+rock",
         "The Gauntlet",
         "a narrow lane with a boulder in it.",
         {{"narrow_walls"}, {"rock", 0, 0.1, 2.5, true}}},
        {"terrace+bumpers2",
         "Terrace Posts",
         "a terrace behind two posts.",
         {{"terrace"}, {"bumper", -2.2, 0, 1.5, true}, {"bumper", 2.2, 0, 1.5, true}}},
    };
    return stages;
}

struct Level {
    const Stage* stage = nullptr;
    bool bigPieces = false;
    int castles = 1;
    bool timed = true;
    int seconds = 0;  // timed
    int moves = 0;    // otherwise
};

Level Compose(const fl::CivilDate& date, int variant) {
    Draws d{static_cast<uint64_t>(fl::LocalDate::DayNumber(date)) * 1000003ull +
            static_cast<uint64_t>(variant) * 7919ull};
    d.Next();
    Level l;
    const auto& stages = Stages();
    l.stage = &stages[static_cast<size_t>(d.Int(0, static_cast<int>(stages.size()) - 1))];
    l.bigPieces = d.Int(0, 4) == 0;
    int roll = d.Int(0, 9);
    l.castles = roll < 5 ? 1 : roll < 8 ? 2 : 3;
    l.timed = d.Int(0, 1) == 0;
    // The designed levels' clocks and budgets, a little tighter: the bot wins those in 11 to 19 of 20.
    static constexpr int kSeconds[3][2] = {{115, 160}, {180, 235}, {230, 280}};
    static constexpr int kMoves[3][2] = {{24, 33}, {48, 62}, {72, 86}};
    const int c = l.castles - 1;
    if (l.timed)
        l.seconds = d.Int(kSeconds[c][0] / 5, kSeconds[c][1] / 5) * 5;
    else
        l.moves = d.Int(kMoves[c][0], kMoves[c][1]);
    return l;
}

// Tab-separated: stage, pieces ("all" or "big"), castles, rule ("150 s" or "30 moves").
std::string Describe(const Level& l) {
    std::string rule = l.timed ? std::to_string(l.seconds) + " s" : std::to_string(l.moves) + " moves";
    return std::string(l.stage->key) + "\t" + (l.bigPieces ? "big" : "all") + "\t" +
           std::to_string(l.castles) + "\t" + rule;
}

Json Scene(const fl::CivilDate& date, const Level& l) {
    Json objects = Json::array();
    for (const char* shared : {"view", "board", "danger_zone"})
        objects.push_back({{"template", std::string("@templates/") + shared}});
    for (const Placed& p : l.stage->parts) {
        Json part = {{"template", std::string("@templates/stage/") + p.stage}};
        if (p.placed) part["transform"] = {{"position", {p.x, p.y, p.z}}};
        objects.push_back(part);
    }
    Json slingshot = {{"template", "@templates/slingshot"}};
    if (l.bigPieces)
        slingshot["overrides"] = Json::array(
            {{{"path", ""},
              {"type", "BallSpawner"},
              {"fields", {{"ballPrefabs", {"@templates/pieces/hut", "@templates/pieces/house"}}}}}});
    objects.push_back(slingshot);
    objects.push_back({{"template", "@templates/services/sound"}});
    objects.push_back({{"template", "@templates/services/progress"}});

    std::string hint = l.stage->hint;
    if (l.bigPieces) hint += " Only Huts and Houses come.";
    Json rules = {{"levelTitle", "DAILY"},
                  {"levelName", l.stage->name},
                  {"objectiveBodyText", "<b>Daily: " + std::string(l.stage->name) + "</b> - " + hint +
                                            "\nObjective: Create <b>Castle</b> in X seconds or less."},
                  {"isTimedLevel", l.timed}};
    if (l.timed) {
        rules["targetTime"] = l.seconds;
        rules["threeStarThreshold"] = l.seconds * 55 / 100;
        rules["twoStarThreshold"] = l.seconds * 80 / 100;
    } else {
        rules["maxMoves"] = l.moves;
        rules["threeStarThreshold"] = l.moves * 40 / 100;
        rules["twoStarThreshold"] = l.moves * 20 / 100;
    }
    rules["winPiecesRequired"] = l.castles;
    rules["winReward"] = 10 + 10 * l.castles;
    objects.push_back(
        {{"template", "@templates/ui/level_canvas"},
         {"overrides", Json::array({{{"path", ""}, {"type", "LevelManager"}, {"fields", rules}}})}});
    objects.push_back(
        {{"name", "Daily"},
         {"components", Json::array({{{"type", "DailyLevel"}, {"date", fl::LocalDate::Format(date)}}})}});
    return {{"objects", objects}};
}

int Usage() {
    std::cerr << "usage: daily_level --date YYYY-MM-DD [--variant N] [--describe]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<fl::CivilDate> date;
    int variant = 0;
    bool describe = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--date" && i + 1 < argc) {
            date = fl::LocalDate::Parse(argv[++i]);
            if (!date) return Usage();
        } else if (a == "--variant" && i + 1 < argc) {
            variant = std::atoi(argv[++i]);
            if (variant < 0) return Usage();
        } else if (a == "--describe") {
            describe = true;
        } else {
            return Usage();
        }
    }
    if (!date) return Usage();
    Level level = Compose(*date, variant);
    if (describe)
        std::cout << Describe(level) << "\n";
    else
        std::cout << Scene(*date, level).dump(2) << "\n";
    return 0;
}
