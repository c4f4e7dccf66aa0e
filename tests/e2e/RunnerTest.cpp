// Runs the real flingdom binary, as a user or CI would, and the runner over the bare platform on the demo
// scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "e2e/FlingdomRun.h"

namespace {

using fl::e2e::DemoRunner;
using fl::e2e::Flingdom;
using fl::e2e::Outcome;
using fl::e2e::Scratch;

// The trailing slash matters: callers append the bare script name.
std::string Scripts() {
    return std::string(FL_SOURCE_DIR) + "/tests/e2e/scripts/";
}

// The demo scene is no entry of the game's scene list; runs reach it by its file.
std::string Demo() {
    return std::string(FL_SOURCE_DIR) + "/tests/support/demo/demo.json";
}

TEST(Runner, HeadlessDemoRunsTwoSecondsAndLogs) {
    Outcome run = DemoRunner("--headless --scene " + Demo() + " --seconds 2 --stats");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The two lines must follow each other directly, so this also fails if anything else is logged
    // between them.
    EXPECT_NE(run.output.find("[info] Demo: 1 s\n[info] Demo: 2 s\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Demo: 3 s"), std::string::npos) << run.output;
    // Two simulated seconds make 120 frames, so a headless run steps 60 frames a second.
    EXPECT_NE(run.output.find("frames: 120, frame work time: median "), std::string::npos) << run.output;
}

// The script holds the checks: an expectation that fails ends the run with 1, as the next test
// shows, so an exit code of 0 is the whole verdict.
TEST(Runner, ScriptClicksTheDemoButton) {
    Outcome run = DemoRunner("--headless --scene " + Demo() + " --script " + Scripts() + "demo_button.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Exit code 1 means a failed expectation, as against 2 for bad usage or bad data. The message has
// to give the script's name and line, the object's path, and both the expected and the seen text.
TEST(Runner, FailingExpectTextExitsOneNamingItsLine) {
    Outcome run = DemoRunner("--headless --scene " + Demo() + " --script " + Scripts() + "failing_text.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("failing_text.txt:4: expect-text Canvas/Seconds: expected \"Seconds: 99\", saw "
                              "\"Seconds: 1\""),
              std::string::npos)
        << run.output;
}

// Two processes share one save folder: the first finds the key absent and stores 7, the second
// must read 7. The folder is named explicitly because Run would otherwise empty its default one
// before each start.
TEST(Runner, StoredSettingsOutliveTheRun) {
    std::string dir = Scratch("stored");
    std::filesystem::remove_all(dir);
    std::string script = dir + "-script.txt";
    // The stream is a temporary, closed at the end of the statement, so the script is complete on
    // disk before the binary opens it. The other scripts here are written the same way.
    std::ofstream(script) << "expect-stored E2E_KEY absent\nset-stored E2E_KEY 7\n";
    Outcome first = Flingdom("--headless --save-dir " + dir + " --script " + script);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    std::ofstream(script) << "expect-stored E2E_KEY 7\n";
    Outcome second = Flingdom("--headless --save-dir " + dir + " --script " + script);
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

TEST(Runner, LogFileGetsTheLines) {
    std::string log = Scratch("log.txt");
    // A log left from an earlier run could otherwise satisfy the check below.
    std::filesystem::remove(log);
    // One frame more than the 60 that make a second, so the "1 s" line is due before the run ends.
    Outcome run = DemoRunner("--headless --scene " + Demo() + " --frames 61 --log-file " + log);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[info] Demo: 1 s"), std::string::npos) << text;
}

TEST(Runner, BadUsageAndBadDataExitTwoWithAMessage) {
    std::string bad = Scratch("bad.txt");
    std::ofstream(bad) << "wait 1\nexpect-text\n";
    std::string spawn = Scratch("spawn.txt");
    std::ofstream(spawn) << "spawn @templates/pieces/nope 0 0 0\n";
    std::string broken = Scratch("broken.json");
    std::ofstream(broken) << "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}";
    struct Case {
        std::string args;
        std::string message;
    };
    // Each message is matched as a part of the output, and the ones about scratch files expect the
    // file name without its folder. The log file case passes a folder, which cannot be opened for
    // writing; "bad" + "/saves" asks for a folder inside a regular file, which cannot be made.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless --seconds -1", "--seconds"},
        {"--headless --seconds 1 --frames 2", "excludes"},
        {"--headless --scene 99", "scene 99 is not in the scene list"},
        {"--headless --scene no/such/file.json", "no such scene number or file"},
        {"--headless --scene " + broken, std::filesystem::path(broken).filename().string() + ": A: "},
        {"--headless --script no/such/script.txt", "no/such/script.txt"},
        {"--headless --script " + bad,
         std::filesystem::path(bad).filename().string() + ":2: expect-text takes a name, a text, got 0"},
        {"--headless --frames 1 --log-file " + std::filesystem::temp_directory_path().string(),
         "cannot open the log file"},
        {"--headless --frames -1", "--frames: -1 is too small: it must be 0 or more"},
        {"--headless --frames 1.5", "--frames: \"1.5\" is not a whole number"},
        {"--headless --seconds abc", "--seconds: \"abc\" is not a number"},
        {"--autoplay --levels 0", "--levels: 0 is too small: it must be 1 or more"},
        {"--headless --frames 1 --save-dir " + bad, "--save-dir " + bad + ": it is not a folder"},
        {"--headless --frames 1 --save-dir " + bad + "/saves",
         "--save-dir " + bad + "/saves: the folder cannot be made"},
        {"--headless --frames 1 --set Nope.x=1", "--set Nope.x=1: \"Nope\" is not a component type"},
        {"--headless --frames 1 --set MergeOnContact.stuckYThreshold=high",
         "--set MergeOnContact.stuckYThreshold=high: \"high\": expected a number"},
        {"--headless --script " + spawn,
         std::filesystem::path(spawn).filename().string() +
             ":1: spawn: @templates/pieces/nope: templates/pieces/nope.json: no such file"},
        {"--headless --frames 1 --ad admob:fillRat=0",
         "--ad admob:fillRat=0: no ad network setting \"fillRat\""},
    };
    for (const Case& c : cases) {
        Outcome run = Flingdom(c.args);
        // A hang cannot pass for a refusal: the timeout command that Run puts in front exits with
        // 124, not 2.
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    }
    // A runner handed no autoplay player refuses the flag instead of running without one.
    Outcome run = DemoRunner("--headless --autoplay");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--autoplay: this build has no autoplay player"), std::string::npos)
        << run.output;
}

TEST(Runner, HelpListsTheFlags) {
    Outcome run = Flingdom("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--scene", "--seconds", "--frames", "--stats", "--seed",
                             "--save-dir", "--log-file", "--script", "--screenshot"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

// A wait too long to count in frames is refused before the script starts: far past a day the count overflowed
// and the wait ended at once, a pass that nothing had earned.
TEST(Runner, WaitsBeyondADayAreBadUsageNotAPass) {
    const std::string waits[] = {"wait 1e18", "wait-log \"never\" 1e18",
                                 "wait-until DemoButton.clicks 5 1e18", "wait 86401"};
    for (const std::string& wait : waits) {
        std::string script = Scratch("long-wait.txt");
        std::ofstream(script) << "wait 0.1\n" << wait << "\n";
        Outcome run = DemoRunner("--headless --scene " + Demo() + " --script " + script);
        EXPECT_EQ(run.exitCode, 2) << wait << "\n" << run.output;
        EXPECT_NE(run.output.find("long-wait.txt:2: " + wait.substr(0, wait.find(' ')) +
                                  ": the seconds must be at most 86400 (one day of game time)"),
                  std::string::npos)
            << wait << "\n"
            << run.output;
    }
}

// A label's text is bounded in characters (here of two bytes each), refused where the scene file gives it.
TEST(Runner, ALabelTextPastTheBoundIsALocatedErrorOfTheScene) {
    std::string accent = "\xc3\xa9";
    for (int characters : {20000, 20001}) {
        std::string text;
        for (int i = 0; i < characters; ++i)
            text += accent;
        std::string scene = Scratch("long-label.json");
        std::ofstream(scene)
            << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)"
            << R"({"name": "Title", "rect": {}, "components": [{"type": "Label", "text": ")" << text
            << R"("}]}]}]})";
        Outcome run = DemoRunner("--headless --frames 1 --scene " + scene);
        if (characters == 20000) {
            EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 400);
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << run.output.substr(0, 400);
        EXPECT_NE(
            run.output.find("long-label.json: Canvas/Title: Label.text: expected a text of at most 20000 "
                            "characters, got 20001"),
            std::string::npos)
            << run.output.substr(0, 400);
    }
}

// Spawned copies at one point all touch one another; a script may keep 500 alive, and the next is bad usage.
TEST(Runner, ASpawnPastTheLiveBoundIsRefusedAtItsLine) {
    std::string script = Scratch("many-spawns.txt");
    {
        std::ofstream out(script);
        out << "scene 2\n";
        for (int i = 0; i < 501; ++i)
            out << "spawn @templates/pieces/stone 0 3 -5\n";
    }
    Outcome run = Flingdom("--headless --script " + script);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(
        run.output.find("many-spawns.txt:502: spawn @templates/pieces/stone: the script's 500 spawned copies "
                        "are all still there, and a script may keep no more at once"),
        std::string::npos)
        << run.output;
}

// The bot in a window under a virtual display, shot every half second of real time.
TEST(Runner, AutoplayInTheWindowIsShotOnTheRealTimeClock) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    std::string shots = Scratch("shots"), save = Scratch("shots-save");
    std::filesystem::remove_all(shots);
    std::filesystem::remove_all(save);
    std::string command = "timeout 120 sh " FL_UNDER_XVFB " " + std::string(FL_FLINGDOM) + " --save-dir " +
                          save + " --autoplay --levels 1 --max-minutes 0.1 --shot-every 0.5 " + shots +
                          " >/dev/null 2>&1";
    std::system(command.c_str());
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        std::ifstream in(entry.path(), std::ios::binary);
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << entry.path();
        EXPECT_EQ(entry.path().filename().string().rfind("shot-", 0), 0u) << entry.path();
        ++pictures;
    }
    EXPECT_GE(pictures, 2);
}

// The stored "Graphics" choice sets the window's tier; --quality overrides it for one run without storing.
TEST(Runner, QualityOverridesTheStoredGraphicsChoiceWithoutStoringIt) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    std::string save = Scratch("quality-save"), script = Scratch("quality.txt");
    std::filesystem::remove_all(save);
    std::ofstream(script) << "wait 0.1\nexpect-stored GraphicsQuality 1\n";
    std::ofstream(Scratch("store.txt")) << "set-stored GraphicsQuality 1\n";
    ASSERT_EQ(Flingdom("--headless --save-dir " + save + " --script " + Scratch("store.txt")).exitCode, 0);
    // Mesa's driver and the desktop bus keep a few allocations to the end (the sanitizer builds' leak check).
    const std::string window =
        "env ASAN_OPTIONS=detect_leaks=0 sh " FL_UNDER_XVFB " " + std::string(FL_FLINGDOM);
    Outcome overridden =
        fl::e2e::Run(window, "--save-dir " + save + " --quality low --scene 1 --script " + script, 120);
    EXPECT_EQ(overridden.exitCode, 0) << overridden.output;
    EXPECT_NE(overridden.output.find("Renderer: quality Low for this run"), std::string::npos)
        << overridden.output;
    Outcome stored = fl::e2e::Run(window, "--save-dir " + save + " --scene 1 --script " + script, 120);
    EXPECT_EQ(stored.exitCode, 0) << stored.output;
    EXPECT_NE(stored.output.find("Renderer: quality High"), std::string::npos) << stored.output;
    EXPECT_EQ(stored.output.find("for this run"), std::string::npos) << stored.output;
    std::filesystem::remove_all(save);
}

std::string Readme() {
    std::ifstream in(std::string(FL_SOURCE_DIR) + "/README.md");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The help text is the source of the list, so a flag added there without a README entry fails this
// test.
TEST(Runner, EveryFlagOfHelpIsInTheReadme) {
    Outcome run = Flingdom("--help");
    ASSERT_EQ(run.exitCode, 0);
    std::string readme = Readme();
    std::regex flag("--[a-z][a-z-]*");
    int flags = 0;
    // The search text has an opening backtick but no closing one, so the README may write a flag
    // and its argument in one code span.
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), flag), end; it != end; ++it, ++flags)
        EXPECT_NE(readme.find("`" + it->str()), std::string::npos) << it->str() << " is not in README.md";
    // Guards against an empty pass: if the pattern found no flags, the loop above would check
    // nothing.
    EXPECT_GT(flags, 10) << run.output;
}

// The README's script, cut out of the page exactly as printed (its first indented block after the heading).
TEST(Runner, TheReadmeScriptRunsAsPrinted) {
    std::istringstream readme(Readme());
    std::string line, script;
    bool inSection = false;
    while (std::getline(readme, line)) {
        // Each second-level heading switches the section on or off. A "### " heading does not
        // match, since its third character is not a space, so it leaves the section as it is.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Playtest scripts";
        if (!inSection) continue;
        if (line.rfind("    ", 0) == 0) {
            // Drops the four spaces of Markdown indentation, which are not part of the script.
            script += line.substr(4) + "\n";
        } else if (!script.empty()) {
            // The first line without the indent, a blank one included, ends the block, so later
            // examples in the section are not joined on.
            break;
        }
    }
    // Stops with a clear message if the heading or the block was not found, before an empty script
    // is run.
    ASSERT_NE(script.find("scene 2"), std::string::npos) << script;
    std::string dir = Scratch("readme");
    std::filesystem::remove_all(dir);
    std::string file = dir + "-throw.txt";
    std::ofstream(file) << script;
    Outcome run = Flingdom("--headless --save-dir " + dir + " --script " + file);
    EXPECT_EQ(run.exitCode, 0) << script << run.output;
}

}  // namespace
