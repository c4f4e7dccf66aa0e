#pragma once
// Playtest scripts: one command a line, `#` starts a comment line, arguments are words or "quoted text"
// (with \" \\ \n and \t inside). Parsing is pure; ScriptRunner carries the commands out frame by frame.
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class ScriptOp {
    Scene,               // scene N|name
    Wait,                // wait S
    Click,               // click PATH
    Press,               // press PATH
    Drag,                // drag X Y
    DragBy,              // drag-by DX DY
    DragWorld,           // drag-world X Y Z
    Release,             // release
    KeyEscape,           // key escape
    ExpectText,          // expect-text PATH "..."
    ExpectTextContains,  // expect-text-contains PATH "..."
    ExpectPosition,      // expect-position PATH X Y Z TOL
    ExpectScale,         // expect-scale PATH S TOL
    ExpectCount,         // expect-count name:NAME|type:TYPE N
    ExpectGone,          // expect-gone PATH
    ExpectTimeScale,     // expect-time-scale V
    ExpectActive,        // expect-active PATH true|false
    ExpectField,         // expect-field Type.field VALUE
    ExpectStored,        // expect-stored KEY VALUE|absent
    SetStored,           // set-stored KEY VALUE
    ExpectScene,         // expect-scene N
    ExpectLog,           // expect-log "..."
    ExpectNoLog,         // expect-no-log "..."
    WaitLog,             // wait-log "..." S
    WaitUntil,           // wait-until Type.field VALUE S
    Spawn,               // spawn TEMPLATE X Y Z
    SetField,            // set-field Type.field VALUE
    Ad,                  // ad NETWORK SETTING VALUE
    Screenshot,          // screenshot FILE
    Layout,              // layout FILE
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    std::string target;          // PATH, Type.field, KEY, FILE, TEMPLATE, NETWORK or the scene
    std::string setting;         // ad's SETTING
    std::string text;            // the quoted text or the expected VALUE
    std::vector<float> numbers;  // seconds, screen or world coordinates
    int value = 0;               // set-stored's value, expect-scene's number
    bool flag = false;           // expect-active's state
};

struct Script {
    std::string name;  // how failures name the script ("level1.txt:12: ...")
    std::vector<ScriptCommand> commands;
};

struct ScriptParse {
    Script script;
    std::string error;  // "NAME:LINE: what is wrong", empty when the whole script parsed
    bool ok() const { return error.empty(); }
};

// The longest wait, wait-log or wait-until a script may ask for, in seconds of game time: one day.
constexpr float kMostScriptWaitSeconds = 86400.0f;

ScriptParse ParseScript(std::string_view source, std::string name);

// The command's word as scripts write it ("expect-text").
std::string ScriptCommandWord(ScriptOp op);

// Text quoted in a message as a script would write it (in double quotes, with \" \\ \n \t), cut to its first
// 200 characters (with the length said) so that a runaway line does not become a runaway message.
std::string QuoteInput(std::string_view text);

}  // namespace fl
