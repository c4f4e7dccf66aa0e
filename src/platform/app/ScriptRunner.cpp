/*
 * Carries a parsed script out against a running engine. BeforeFrame is called ahead of each frame
 * and executes commands until one needs frames to pass, the script ends or something fails; its
 * result says whether to run the frame. Waiting is held in framesLeft_, shared by all waits, with
 * waitLog_ or waitUntil_ naming the condition being watched. Pointer and key commands only queue
 * steps in ScriptedInput, and the next command waits for that queue to drain. The first failure
 * records its message and exit code and ends the run.
 */
#include "platform/app/ScriptRunner.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/ScenePaths.h"
#include "platform/app/ValueMatch.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FieldOverrides.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/Prefs.h"

namespace fl {
namespace {

std::string Quote(const std::string& s) {
    return QuoteInput(s);
}

std::string Show(const glm::vec3& v) {
    return field_io::Show(v);
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, ScriptedInput& input, const LogCapture& log, Script script,
                           ScriptRunnerSettings settings)
    : engine_(engine), input_(input), log_(log), script_(std::move(script)), settings_(std::move(settings)) {}

// Several commands may run in one call: checks take no frame, so a row of them all sees the same
// state. True means a frame is needed, false that the script has finished or failed.
bool ScriptRunner::BeforeFrame() {
    while (!done_) {
        // Queued input goes first, and while it lasts framesLeft_ is not counted down. A check
        // after a click therefore cannot run before the click has been taken from the queue.
        if (input_.pending() > 0) return true;
        if (waitLog_) {
            // The log is searched before the countdown is tested, so a line written by the very
            // last allowed frame still counts.
            long found = FindLogLine(waitLog_->text, logCursor_);
            if (found >= 0) {
                logCursor_ = static_cast<size_t>(found) + 1;
                waitLog_ = nullptr;
                // The unused part of the time limit is dropped; otherwise it would go on as a
                // plain wait before the next command.
                framesLeft_ = 0;
                continue;
            }
            // With a limit of 0 s this is reached at once, so the line must already have been
            // logged.
            if (framesLeft_ == 0) {
                Fail(*waitLog_, "wait-log: no line " + Quote(waitLog_->text) + " within " +
                                    ToText(waitLog_->numbers[0]) + " s");
                break;
            }
        }
        if (waitUntil_) {
            std::string seen;
            if (FieldReached(*waitUntil_, seen)) {
                waitUntil_ = nullptr;
                framesLeft_ = 0;
                continue;
            }
            // FieldReached also returns false when the field cannot be read, and has then already
            // recorded a failure. Going on would replace its reason with a timeout message.
            if (done_) break;
            if (framesLeft_ == 0) {
                const ScriptCommand& cmd = *waitUntil_;
                Fail(cmd, "wait-until " + cmd.target + ": expected " +
                              MatchValue(seen, cmd.text).expectation + " within " + ToText(cmd.numbers[0]) +
                              " s, last seen " + Quote(seen));
                break;
            }
        }
        // One count is spent for each frame granted: "wait 0.5" at 60 steps a second returns true
        // here 30 times before the next command runs.
        if (framesLeft_ > 0) {
            --framesLeft_;
            return true;
        }
        // Tested after input and waits, so a click or wait at the end of a script still gets its
        // frames.
        if (next_ == script_.commands.size()) {
            done_ = true;
            break;
        }
        // The index moves on first, so a command that starts a wait is not executed again when the
        // wait is over.
        Execute(script_.commands[next_++]);
    }
    return false;
}

// Setting done_ is what stops the loop; callers need only return. Commands that set something up
// or write a file pass code 2, while expectations, waits and pointer commands leave the default.
void ScriptRunner::Fail(const ScriptCommand& cmd, const std::string& what, int code) {
    failure_ = script_.name + ":" + std::to_string(cmd.line) + ": " + what;
    exitCode_ = code;
    done_ = true;
}

int64_t ScriptRunner::FramesFor(float seconds) const {
    // Rounds to the nearest frame. A step of 1/60 held as a float is slightly too large, so 1 s
    // divided by it comes just under 60, and cutting off the fraction would lose a frame. Less
    // than half a step gives 0 frames.
    return static_cast<int64_t>(std::llround(static_cast<double>(seconds) / settings_.frameStep));
}

long ScriptRunner::FindLogLine(const std::string& text, size_t from) const {
    std::vector<std::string> lines = log_.Texts();
    // The whole line has to be equal, not just contain the text. The index returned counts from
    // the start of the log, whatever `from` was, so it can be used to set logCursor_.
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<long>(i);
    return -1;
}

// A null result means the failure has already been recorded, so callers just return.
GameObject* ScriptRunner::Object(const ScriptCommand& cmd) {
    std::string why;
    GameObject* object = ResolvePath(engine_, cmd.target, why);
    if (!object) Fail(cmd, ScriptCommandWord(cmd.op) + " " + cmd.target + ": " + why);
    return object;
}

// False stands for two cases, a value not reached yet and a field that could not be read; done_
// tells them apart. `seen` is filled only when the read worked.
bool ScriptRunner::FieldReached(const ScriptCommand& cmd, std::string& seen) {
    std::string why;
    std::optional<std::string> value = ReadField(engine_, cmd.target, why);
    if (!value) {
        Fail(cmd, "wait-until " + cmd.target + ": " + why);
        return false;
    }
    seen = *value;
    return MatchValue(seen, cmd.text).matched;
}

void ScriptRunner::Spawn(const ScriptCommand& cmd) {
    DataLoader* loader = engine_.GetService<DataLoader>();
    if (!loader) return Fail(cmd, "spawn " + cmd.target + ": there is no scene loader", 2);
    Ref<GameObject> prototype;
    // The parser has made sure of the prefix and of a name behind it, so cutting the prefix off
    // leaves a name.
    Status s = loader->GetTemplate(
        std::string_view(cmd.target).substr(std::string_view("@templates/").size()), prototype);
    if (!s.ok()) return Fail(cmd, "spawn: " + s.message(), 2);  // the loader's message names the template
    if (!prototype) return Fail(cmd, "spawn " + cmd.target + ": the template is missing", 2);
    glm::vec3 at(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]);
    // The script gives the position only; the rotation is the template's own.
    engine_.Instantiate(*prototype, at, prototype->transform().rotation());
}

// The target is looked up when the command runs, so the pointer goes to where the object is at
// that moment and does not follow it afterwards.
bool ScriptRunner::PushPointer(const ScriptCommand& cmd, bool press, bool release) {
    std::string why;
    GameObject* object = ResolvePath(engine_, cmd.target, why);
    std::optional<glm::vec2> at = object ? ScreenPointOf(*object, why) : std::nullopt;
    if (!at) {
        Fail(cmd, (cmd.op == ScriptOp::Click ? "click " : "press ") + cmd.target + ": " + why);
        return false;
    }
    input_.Push({.move = true, .to = *at, .press = press});
    // The release is a step of its own after the press, so the two are queued as separate events
    // at the same point.
    if (release) input_.Push({.release = true});
    return true;
}

void ScriptRunner::Execute(const ScriptCommand& cmd) {
    std::string why;
    switch (cmd.op) {
        case ScriptOp::Scene: {
            int index = -1;
            const auto& list = engine_.sceneList();
            // A scene can be given by name or by its place in the list, counted from 0. The loop
            // does not stop at a hit, so the last match would win.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].name == cmd.target || std::to_string(i) == cmd.target)
                    index = static_cast<int>(i);
            if (index < 0) return Fail(cmd, "scene " + cmd.target + " is not in the scene list", 2);
            Status s = engine_.LoadSceneNow(index);
            if (!s.ok()) return Fail(cmd, s.message(), 2);
            // The newly loaded scene gets one frame before the next command looks at it.
            framesLeft_ = 1;
            return;
        }
        case ScriptOp::Wait:
            framesLeft_ = FramesFor(cmd.numbers[0]);
            return;
        case ScriptOp::Click:
            PushPointer(cmd, true, true);
            return;
        case ScriptOp::Press:
            PushPointer(cmd, true, false);
            return;
        case ScriptOp::Drag:
            input_.Push({.move = true, .to = {cmd.numbers[0], cmd.numbers[1]}});
            return;
        case ScriptOp::DragBy:
            // Commands run only when no input is pending, so position() already includes the
            // earlier moves, and successive drag-by commands add up.
            input_.Push({.move = true, .to = input_.position() + glm::vec2(cmd.numbers[0], cmd.numbers[1])});
            return;
        case ScriptOp::DragWorld: {
            auto at = WorldToScreen(glm::vec3(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]), why);
            if (!at) return Fail(cmd, "drag-world: " + why);
            input_.Push({.move = true, .to = *at});
            return;
        }
        case ScriptOp::Release:
            input_.Push({.release = true});
            return;
        case ScriptOp::KeyEscape:
            input_.Push({.back = true});
            return;
        case ScriptOp::ExpectText: {
            // Only the object's own label is read and it has to match in full;
            // expect-text-contains is the one that searches descendants.
            GameObject* object = ResolvePath(engine_, cmd.target, why);
            std::optional<std::string> text = object ? TextOf(*object, why) : std::nullopt;
            if (!text) return Fail(cmd, "expect-text " + cmd.target + ": " + why);
            if (*text != cmd.text)
                Fail(cmd,
                     "expect-text " + cmd.target + ": expected " + Quote(cmd.text) + ", saw " + Quote(*text));
            return;
        }
        case ScriptOp::ExpectTextContains: {
            GameObject* object = Object(cmd);
            if (!object) return;
            std::vector<std::string> texts = TextsUnder(*object);
            // One matching label is enough. The texts are gathered for the message only after all
            // of them have failed.
            for (const std::string& t : texts)
                if (t.find(cmd.text) != std::string::npos) return;
            std::string seen;
            for (const std::string& t : texts)
                seen += (seen.empty() ? "" : ", ") + Quote(t);
            Fail(cmd, "expect-text-contains " + cmd.target + ": no label on it or under it contains " +
                          Quote(cmd.text) + (texts.empty() ? ", and it has no labels" : "; saw " + seen));
            return;
        }
        case ScriptOp::ExpectPosition: {
            GameObject* object = Object(cmd);
            if (!object) return;
            glm::vec3 want(cmd.numbers[0], cmd.numbers[1], cmd.numbers[2]);
            glm::vec3 seen = object->transform().position();
            float off = glm::length(seen - want);
            // Written as a negated comparison so that a NaN distance fails; with off > tolerance
            // it would pass.
            if (!(off <= cmd.numbers[3]))
                Fail(cmd, "expect-position " + cmd.target + ": expected " + Show(want) + " within " +
                              ToText(cmd.numbers[3]) + ", saw " + Show(seen) + " (" + ToText(off) + " away)");
            return;
        }
        case ScriptOp::ExpectScale: {
            GameObject* object = Object(cmd);
            if (!object) return;
            glm::vec3 seen = object->transform().localScale();
            // All three axes are held to the same number and the worst one decides: scale (1, 1,
            // 1.2) against 1 within 0.1 is off by 0.2 and fails. This is the local scale, so a
            // parent's scaling plays no part.
            glm::vec3 off = glm::abs(seen - glm::vec3(cmd.numbers[0]));
            if (!(std::max({off.x, off.y, off.z}) <= cmd.numbers[1]))
                Fail(cmd, "expect-scale " + cmd.target + ": expected " + ToText(cmd.numbers[0]) + " within " +
                              ToText(cmd.numbers[1]) + ", saw " + Show(seen));
            return;
        }
        case ScriptOp::ExpectCount: {
            // Drops "name:" or "type:", both five characters and both checked by the parser.
            std::string_view what = std::string_view(cmd.target).substr(5);
            std::optional<int> count = cmd.target.starts_with("name:")
                                           ? CountObjectsNamed(engine_, what)
                                           : CountComponentsOfType(engine_, what, why);
            if (!count) return Fail(cmd, "expect-count " + cmd.target + ": " + why);
            // The count is matched as text so that "<3" and ">3" are judged as for the other value
            // checks.
            ValueMatch m = MatchValue(std::to_string(*count), cmd.text);
            if (!m.matched)
                Fail(cmd, "expect-count " + cmd.target + ": expected " + m.expectation + ", saw " +
                              std::to_string(*count));
            return;
        }
        case ScriptOp::ExpectGone: {
            // Three outcomes: a found object fails even when inactive, a sound path naming nothing
            // passes, and a path that could not name anything fails, so that a misspelt field does
            // not pass for a vanished object.
            bool missing = false;
            GameObject* object = ResolvePath(engine_, cmd.target, why, &missing);
            if (object)
                Fail(cmd, "expect-gone " + cmd.target + ": it is still there (" +
                              (object->activeInHierarchy() ? "active" : "inactive") + ")");
            else if (!missing)
                Fail(cmd, "expect-gone " + cmd.target + ": " + why);
            return;
        }
        case ScriptOp::ExpectTimeScale: {
            std::string seen = ToText(engine_.time().timeScale);
            ValueMatch m = MatchValue(seen, cmd.text);
            if (!m.matched) Fail(cmd, "expect-time-scale: expected " + m.expectation + ", saw " + seen);
            return;
        }
        case ScriptOp::WaitUntil:
            // The pointer refers to an element of script_.commands, so that list must not change
            // while a wait is running. The loop tests the condition on its next pass, before any
            // frame is granted.
            waitUntil_ = &cmd;
            framesLeft_ = FramesFor(cmd.numbers[0]);
            return;
        case ScriptOp::Spawn:
            Spawn(cmd);
            return;
        case ScriptOp::SetField:
            if (Status s = FieldOverrides::Of(engine_).Set(engine_, cmd.target, cmd.text); !s.ok())
                Fail(cmd, "set-field " + cmd.target + ": " + s.message(), 2);
            return;
        case ScriptOp::Ad: {
            AdsService& ads = AdsService::Of(engine_);
            AdNetworkSettings& settings =
                cmd.target == "admob" ? ads.admob().settings : ads.appodeal().settings;
            // An empty string means the setting was accepted.
            std::string error = SetAdNetworkSetting(settings, cmd.setting, cmd.text);
            if (!error.empty()) Fail(cmd, "ad " + cmd.target + " " + cmd.setting + ": " + error, 2);
            return;
        }
        case ScriptOp::ExpectActive: {
            GameObject* object = ResolvePath(engine_, cmd.target, why);
            if (!object) return Fail(cmd, "expect-active " + cmd.target + ": " + why);
            // Looks at the state in the hierarchy, so an object under an inactive parent counts as
            // inactive.
            if (object->activeInHierarchy() != cmd.flag)
                Fail(cmd, "expect-active " + cmd.target + ": expected " + ToText(cmd.flag) + ", saw " +
                              ToText(object->activeInHierarchy()));
            return;
        }
        case ScriptOp::ExpectField: {
            std::optional<std::string> seen = ReadField(engine_, cmd.target, why);
            if (!seen) return Fail(cmd, "expect-field " + cmd.target + ": " + why);
            ValueMatch m = MatchValue(*seen, cmd.text);
            if (!m.matched)
                Fail(cmd, "expect-field " + cmd.target + ": expected " + m.expectation + ", saw " + *seen);
            return;
        }
        case ScriptOp::ExpectStored: {
            // A missing key becomes the word "absent", which lets a script tell it from a stored
            // 0.
            std::string seen =
                Prefs::HasKey(cmd.target) ? std::to_string(Prefs::GetInt(cmd.target)) : "absent";
            ValueMatch m = MatchValue(seen, cmd.text);
            if (!m.matched)
                Fail(cmd, "expect-stored " + cmd.target + ": expected " + m.expectation + ", saw " + seen);
            return;
        }
        case ScriptOp::SetStored:
            Prefs::SetInt(cmd.target, cmd.value);
            // Saved at once, so a failed write is blamed on this line of the script.
            if (!Prefs::Save())
                Fail(cmd, "set-stored " + cmd.target + ": the stored settings could not be written", 2);
            return;
        case ScriptOp::ExpectScene: {
            int active = engine_.activeScene().buildIndex();
            if (active != cmd.value)
                Fail(cmd, "expect-scene: expected " + std::to_string(cmd.value) + ", saw " +
                              std::to_string(active));
            return;
        }
        case ScriptOp::ExpectLog: {
            // The search starts behind the last line matched, so expectations follow log order.
            // With lines A, B, A, the first "expect-log A" leaves the cursor at 1 and a second one
            // finds index 2; a third fails.
            long found = FindLogLine(cmd.text, logCursor_);
            if (found < 0) {
                std::vector<std::string> lines = log_.Texts();
                // The newest line is quoted only when something was logged after the cursor; an
                // older one would mislead.
                std::string last = lines.size() > logCursor_ ? ", last seen " + Quote(lines.back()) : "";
                return Fail(
                    cmd, "expect-log: no line " + Quote(cmd.text) + " since the previous expect-log" + last);
            }
            logCursor_ = static_cast<size_t>(found) + 1;
            return;
        }
        case ScriptOp::ExpectNoLog:
            // Searches the whole captured log from its start and leaves the cursor alone, so lines
            // already matched by expect-log count as well.
            if (FindLogLine(cmd.text, 0) >= 0) Fail(cmd, "expect-no-log: " + Quote(cmd.text) + " was logged");
            return;
        case ScriptOp::WaitLog:
            waitLog_ = &cmd;
            framesLeft_ = FramesFor(cmd.numbers[0]);
            return;
        case ScriptOp::Screenshot:
            // Without a callback the command does nothing and passes, so the same script can run
            // where no pictures are taken; layout behaves alike.
            if (settings_.screenshot && !settings_.screenshot(cmd.target))
                Fail(cmd, "screenshot " + cmd.target + ": could not be written", 2);
            return;
        case ScriptOp::Layout:
            if (settings_.layout && !settings_.layout(cmd.target))
                Fail(cmd, "layout " + cmd.target + ": could not be written", 2);
            return;
    }
}

}  // namespace fl
