#pragma once
// Runs the real flingdom binary (or the runner over the bare platform with the demo scene's components), as a
// user or CI would, and collects what it printed and how it exited.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fl::e2e {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// A scratch path of this test process: several builds (and their parallel test runs) share the machine.
inline std::string Scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("flingdom-e2e-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A shell command as it stands (its environment, its folder and its save folder all the caller's), with
// what it printed and how it exited.
inline Outcome RunCommand(const std::string& command) {
    Outcome run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        run.output.append(buf.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Stored settings go to a fresh scratch folder unless a test names one, never to the user's own. A hung run
// fails its test instead of stalling the suite.
inline Outcome Run(const std::string& binary, std::string args, int timeoutSeconds) {
    if (args.find("--save-dir") == std::string::npos) {
        std::string save = Scratch("save");
        std::filesystem::remove_all(save);
        args = "--save-dir " + save + " " + args;
    }
    return RunCommand("timeout " + std::to_string(timeoutSeconds) + " " + binary + " " + args);
}

inline Outcome Flingdom(std::string args, int timeoutSeconds = 60) {
    return Run(FL_FLINGDOM, std::move(args), timeoutSeconds);
}

inline Outcome DemoRunner(std::string args, int timeoutSeconds = 60) {
    return Run(FL_FLINGDOM_DEMO, std::move(args), timeoutSeconds);
}

}  // namespace fl::e2e
