// What the script expects to see now: labels, objects, counts, fields, stored settings, the scene and the
// log. None takes a frame; one that does not hold ends the script with exit code 1.
#include <algorithm>
#include <charconv>

#include <glm/geometric.hpp>

#include "platform/app/ScenePaths.h"
#include "platform/app/ValueMatch.h"
#include "platform/app/script/ScriptCommands.h"
#include "platform/app/script/ScriptRun.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/Prefs.h"

namespace fl {
namespace {

std::string Show(const glm::vec3& v) {
    return field_io::Show(v);
}

void ExpectText(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    GameObject* object = ResolvePath(run.engine(), cmd.target, why);
    std::optional<std::string> text = object ? TextOf(*object, why) : std::nullopt;
    if (!text) return run.Fail(cmd, "expect-text " + cmd.target + ": " + why);
    if (*text != cmd.text)
        run.Fail(cmd, "expect-text " + cmd.target + ": expected " + QuoteInput(cmd.text) + ", saw " +
                          QuoteInput(*text));
}

void ExpectTextContains(ScriptRun& run, const ScriptCommand& cmd) {
    GameObject* object = run.Object(cmd);
    if (!object) return;
    std::vector<std::string> texts = TextsUnder(*object);
    for (const std::string& t : texts)
        if (t.find(cmd.text) != std::string::npos) return;
    std::string seen;
    for (const std::string& t : texts)
        seen += (seen.empty() ? "" : ", ") + QuoteInput(t);
    run.Fail(cmd, "expect-text-contains " + cmd.target + ": no label on it or under it contains " +
                      QuoteInput(cmd.text) + (texts.empty() ? ", and it has no labels" : "; saw " + seen));
}

void ExpectPosition(ScriptRun& run, const ScriptCommand& cmd) {
    GameObject* object = run.Object(cmd);
    if (!object) return;
    glm::vec3 want(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]);
    glm::vec3 seen = object->transform().position();
    float off = glm::length(seen - want);
    if (!(off <= cmd.numbers[3]))
        run.Fail(cmd, "expect-position " + cmd.target + ": expected " + Show(want) + " within " +
                          ToText(cmd.numbers[3]) + ", saw " + Show(seen) + " (" + ToText(off) + " away)");
}

void ExpectScale(ScriptRun& run, const ScriptCommand& cmd) {
    GameObject* object = run.Object(cmd);
    if (!object) return;
    glm::vec3 seen = object->transform().localScale();
    glm::vec3 off = glm::abs(seen - glm::vec3(cmd.numbers[0]));
    if (!(std::max({off.x, off.y, off.z}) <= cmd.numbers[1]))
        run.Fail(cmd, "expect-scale " + cmd.target + ": expected " + ToText(cmd.numbers[0]) + " within " +
                          ToText(cmd.numbers[1]) + ", saw " + Show(seen));
}

// "N", "<N" or ">N" with N a whole number.
bool IsCount(std::string_view s) {
    if (!s.empty() && (s.front() == '<' || s.front() == '>')) s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string CheckCount(const ScriptCommand& cmd) {
    if (!cmd.target.starts_with("name:") && !cmd.target.starts_with("type:"))
        return "expect-count: expected name:NAME or type:TYPE, got " + QuoteInput(cmd.target);
    if (cmd.target.size() == 5) return "expect-count: the name is empty";
    if (!IsCount(cmd.text))
        return "expect-count: expected a whole number, <N or >N, got " + QuoteInput(cmd.text);
    return "";
}

void ExpectCount(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    std::string_view what = std::string_view(cmd.target).substr(5);
    std::optional<int> count = cmd.target.starts_with("name:")
                                   ? CountObjectsNamed(run.engine(), what)
                                   : CountComponentsOfType(run.engine(), what, why);
    if (!count) return run.Fail(cmd, "expect-count " + cmd.target + ": " + why);
    ValueMatch m = MatchValue(std::to_string(*count), cmd.text);
    if (!m.matched)
        run.Fail(cmd, "expect-count " + cmd.target + ": expected " + m.expectation + ", saw " +
                          std::to_string(*count));
}

void ExpectGone(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    bool missing = false;
    GameObject* object = ResolvePath(run.engine(), cmd.target, why, &missing);
    if (object)
        run.Fail(cmd, "expect-gone " + cmd.target + ": it is still there (" +
                          (object->activeInHierarchy() ? "active" : "inactive") + ")");
    else if (!missing)
        run.Fail(cmd, "expect-gone " + cmd.target + ": " + why);
}

void ExpectTimeScale(ScriptRun& run, const ScriptCommand& cmd) {
    std::string seen = ToText(run.engine().time().timeScale);
    ValueMatch m = MatchValue(seen, cmd.text);
    if (!m.matched) run.Fail(cmd, "expect-time-scale: expected " + m.expectation + ", saw " + seen);
}

void ExpectActive(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    GameObject* object = ResolvePath(run.engine(), cmd.target, why);
    if (!object) return run.Fail(cmd, "expect-active " + cmd.target + ": " + why);
    if (object->activeInHierarchy() != cmd.flag)
        run.Fail(cmd, "expect-active " + cmd.target + ": expected " + ToText(cmd.flag) + ", saw " +
                          ToText(object->activeInHierarchy()));
}

void ExpectField(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    std::optional<std::string> seen = ReadField(run.engine(), cmd.target, why);
    if (!seen) return run.Fail(cmd, "expect-field " + cmd.target + ": " + why);
    ValueMatch m = MatchValue(*seen, cmd.text);
    if (!m.matched)
        run.Fail(cmd, "expect-field " + cmd.target + ": expected " + m.expectation + ", saw " + *seen);
}

void ExpectStored(ScriptRun& run, const ScriptCommand& cmd) {
    std::string seen = Prefs::HasKey(cmd.target) ? std::to_string(Prefs::GetInt(cmd.target)) : "absent";
    ValueMatch m = MatchValue(seen, cmd.text);
    if (!m.matched)
        run.Fail(cmd, "expect-stored " + cmd.target + ": expected " + m.expectation + ", saw " + seen);
}

void ExpectScene(ScriptRun& run, const ScriptCommand& cmd) {
    int active = run.engine().activeScene().buildIndex();
    if (active != cmd.value)
        run.Fail(cmd,
                 "expect-scene: expected " + std::to_string(cmd.value) + ", saw " + std::to_string(active));
}

void ExpectLog(ScriptRun& run, const ScriptCommand& cmd) {
    long found = run.FindLogLine(cmd.text, run.logCursor);
    if (found < 0) {
        std::vector<std::string> lines = run.LogLines();
        std::string last = lines.size() > run.logCursor ? ", last seen " + QuoteInput(lines.back()) : "";
        return run.Fail(
            cmd, "expect-log: no line " + QuoteInput(cmd.text) + " since the previous expect-log" + last);
    }
    run.logCursor = static_cast<size_t>(found) + 1;
}

void ExpectNoLog(ScriptRun& run, const ScriptCommand& cmd) {
    if (run.FindLogLine(cmd.text, 0) >= 0)
        run.Fail(cmd, "expect-no-log: " + QuoteInput(cmd.text) + " was logged");
}

constexpr ScriptCommandKind kCommands[] = {
    {"expect-text", "ps", nullptr, ExpectText},
    {"expect-text-contains", "ps", nullptr, ExpectTextContains},
    {"expect-position", "pnnnn", CheckTolerance, ExpectPosition},
    {"expect-scale", "pnn", CheckTolerance, ExpectScale},
    {"expect-count", "ps", CheckCount, ExpectCount},
    {"expect-gone", "p", nullptr, ExpectGone},
    {"expect-time-scale", "s", nullptr, ExpectTimeScale},
    {"expect-active", "pb", nullptr, ExpectActive},
    {"expect-field", "ps", CheckTypeDotField, ExpectField},
    {"expect-stored", "ps", nullptr, ExpectStored},
    {"expect-scene", "i", nullptr, ExpectScene},
    {"expect-log", "s", nullptr, ExpectLog},
    {"expect-no-log", "s", nullptr, ExpectNoLog},
};

}  // namespace

std::span<const ScriptCommandKind> ExpectationCommands() {
    return kCommands;
}

}  // namespace fl
