// The pointer and the back key as a player moves them; each command takes a frame (a click two).
#include <optional>

#include "platform/app/ScenePaths.h"
#include "platform/app/script/ScriptCommands.h"
#include "platform/app/script/ScriptRun.h"
#include "platform/input/ScriptedInput.h"

namespace fl {
namespace {

void PushPointer(ScriptRun& run, const ScriptCommand& cmd, bool press, bool release) {
    std::string why;
    GameObject* object = ResolvePath(run.engine(), cmd.target, why);
    std::optional<glm::vec2> at = object ? ScreenPointOf(*object, why) : std::nullopt;
    if (!at) return run.Fail(cmd, std::string(cmd.word()) + " " + cmd.target + ": " + why);
    run.input().Push({.move = true, .to = *at, .press = press});
    if (release) run.input().Push({.release = true});
}

void Click(ScriptRun& run, const ScriptCommand& cmd) {
    PushPointer(run, cmd, true, true);
}

void Press(ScriptRun& run, const ScriptCommand& cmd) {
    PushPointer(run, cmd, true, false);
}

void Drag(ScriptRun& run, const ScriptCommand& cmd) {
    run.input().Push({.move = true, .to = {cmd.numbers[0], cmd.numbers[1]}});
}

void DragBy(ScriptRun& run, const ScriptCommand& cmd) {
    ScriptedInput& input = run.input();
    input.Push({.move = true, .to = input.position() + glm::vec2(cmd.numbers[0], cmd.numbers[1])});
}

void DragWorld(ScriptRun& run, const ScriptCommand& cmd) {
    std::string why;
    auto at = WorldToScreen(glm::vec3(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]), why);
    if (!at) return run.Fail(cmd, "drag-world: " + why);
    run.input().Push({.move = true, .to = *at});
}

void Release(ScriptRun& run, const ScriptCommand&) {
    run.input().Push({.release = true});
}

std::string CheckKey(const ScriptCommand& cmd) {
    if (cmd.target != "escape") return "key: only \"escape\" is known, got " + QuoteInput(cmd.target);
    return "";
}

void Key(ScriptRun& run, const ScriptCommand&) {
    run.input().Push({.back = true});
}

constexpr ScriptCommandKind kCommands[] = {
    {"click", "p", nullptr, Click},
    {"press", "p", nullptr, Press},
    {"drag", "nn", nullptr, Drag},
    {"drag-by", "nn", nullptr, DragBy},
    {"drag-world", "nnn", nullptr, DragWorld},
    {"release", "", nullptr, Release},
    {"key", "p", CheckKey, Key},
};

}  // namespace

std::span<const ScriptCommandKind> InputCommands() {
    return kCommands;
}

}  // namespace fl
