// Where a run keeps its stored settings, and who may write them: one running copy per save folder (copies on
// folders of their own play side by side), the per-user folder found by the XDG base directory rules and
// never relative to where the game was started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/FlingdomRun.h"

namespace fl::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kInUse = "Flingdom is already running with this save folder.";

// The binary playing on in the background until it is killed.
class Background {
  public:
    explicit Background(const std::string& saveDir) {
        pid_ = fork();
        if (pid_ == 0) {
            freopen("/dev/null", "w", stdout);
            execl(FL_FLINGDOM, FL_FLINGDOM, "--headless", "--frames", "100000000", "--save-dir",
                  saveDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Background() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

  private:
    pid_t pid_ = -1;
};

bool WaitFor(const fs::path& path) {
    for (int i = 0; i < 600 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(path);
}

TEST(SaveFolder, ASecondCopyOnAFolderInUseStopsAtOnceWhileCopiesOnTheirOwnFoldersPlay) {
    const std::string shared = Scratch("shared-save"), own = Scratch("own-save");
    fs::remove_all(shared);
    fs::remove_all(own);
    {
        Background first(shared);
        ASSERT_TRUE(WaitFor(fs::path(shared) / "prefs.db")) << "the first copy never opened its store";
        Outcome second = Flingdom("--headless --frames 3 --save-dir " + shared);
        EXPECT_EQ(second.exitCode, 2) << second.output;
        EXPECT_NE(second.output.find(kInUse), std::string::npos) << second.output;
        Outcome elsewhere = Flingdom("--headless --frames 3 --save-dir " + own);
        EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.output;
    }
    // However the first copy ended, its folder is free again.
    Outcome after = Flingdom("--headless --frames 3 --save-dir " + shared);
    EXPECT_EQ(after.exitCode, 0) << after.output;
    fs::remove_all(shared);
    fs::remove_all(own);
}

// Without --save-dir: a relative or empty XDG_DATA_HOME is passed over for HOME's, and nothing is ever made
// in the folder the game was started from.
TEST(SaveFolder, TheDefaultFollowsTheXdgRulesAndNeverTheWorkingFolder) {
    const fs::path root = Scratch("xdg");
    struct Case {
        std::string env;
        fs::path expected;
    } cases[] = {
        {"XDG_DATA_HOME=" + (root / "data").string(), root / "data/Flingdom/Flingdom/prefs.db"},
        {"XDG_DATA_HOME=", root / "home/.local/share/Flingdom/Flingdom/prefs.db"},
        {"XDG_DATA_HOME=relative/data", root / "home/.local/share/Flingdom/Flingdom/prefs.db"},
        {"-u XDG_DATA_HOME", root / "home/.local/share/Flingdom/Flingdom/prefs.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        fs::remove_all(root);
        fs::create_directories(root / "start");
        fs::create_directories(root / "home");
        Outcome run =
            RunCommand("cd " + (root / "start").string() + " && timeout 60 env " + c.env +
                       " HOME=" + (root / "home").string() + " " + FL_FLINGDOM + " --headless --frames 3");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(fs::exists(c.expected)) << run.output;
        EXPECT_TRUE(fs::is_empty(root / "start")) << run.output;
    }
    fs::remove_all(root);
}

TEST(LogFile, AFolderThatIsMissingIsRefusedAndNeverMade) {
    const fs::path root = Scratch("log-folders");
    fs::remove_all(root);
    Outcome run = Flingdom("--headless --frames 3 --log-file " + (root / "a/b/c.log").string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("does not exist"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(root));
}

// A script is outside input: what it holds is shown, never sent to the terminal as it stands.
TEST(Runner, ScriptErrorsSpellOutControlBytes) {
    const std::string script = Scratch("control-bytes.txt");
    std::ofstream(script) << "wait 0.1\n\x1b]0;owned\x07\x1b[2Jexpect-text\x1b[31m x y\n";
    Outcome run = Flingdom("--headless --script " + script);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x07'), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\\x1b"), std::string::npos) << run.output;
    fs::remove(script);
}

}  // namespace
}  // namespace fl::e2e
