#pragma once
// Playtest scripts: one command a line, `#` starts a comment line, arguments are words or "quoted text"
// (with \" \\ \n and \t inside). Parsing is pure; ScriptRunner carries the commands out frame by frame, each
// as its entry in the table of commands (script/ScriptCommands.h) says.
#include <string>
#include <string_view>
#include <vector>

namespace fl {

struct ScriptCommandKind;  // script/ScriptCommands.h: each command's word, arguments and what it does

struct ScriptCommand {
    const ScriptCommandKind* kind = nullptr;  // never null in a parsed script
    int line = 0;
    std::string target;          // PATH, Type.field, KEY, FILE, TEMPLATE, NETWORK or the scene
    std::string setting;         // ad's SETTING
    std::string text;            // the quoted text or the expected VALUE
    std::vector<float> numbers;  // seconds, screen or world coordinates
    int value = 0;               // set-stored's value, expect-scene's number
    bool flag = false;           // expect-active's state

    // The command's word as scripts write it ("expect-text").
    std::string_view word() const;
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

// Text quoted in a message as a script would write it (in double quotes, with \" \\ \n \t), cut to its first
// 200 characters (with the length said) so that a runaway line does not become a runaway message.
std::string QuoteInput(std::string_view text);

}  // namespace fl
