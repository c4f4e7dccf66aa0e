// Start-up and memory, timed on the real binary as whole processes, headless and in a window under Xvfb
// (started here on a display of its own, when Xvfb is installed): from the spawn to the first frame of the
// menu on screen (`--scene 1 --frames 1 --verbose-startup`: the run prints the steady-clock moment of its
// first frame, which the same clock's reading at the spawn is taken from), and to the process's exit after
// that frame (which adds shutting down). Peak resident memory is the binary's own --stats figure after the
// bot has played Level 1. Targets: under 300 ms to the menu in the window; under 80 MB during a level.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "GameBench.h"

extern char** environ;

namespace fl::bench {
namespace {

constexpr int kRuns = 10;

struct StartTimes {
    double firstFrame = -1;  // seconds from the spawn; negative when the run failed
    double exit = -1;
};

// The steady-clock reading of the run's first frame, from its --verbose-startup lines; nullopt if none.
std::optional<Clock::time_point> FirstFrameAt(const std::string& stderrFile) {
    std::ifstream in(stderrFile);
    const std::string marker = "start-up: first frame at steady clock ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(marker, 0) == 0)
            return Clock::time_point(Clock::duration(std::stoll(line.substr(marker.size()))));
    return std::nullopt;
}

// Runs the command line (with --verbose-startup added) and waits.
StartTimes Timed(std::vector<std::string> args, const std::string& stderrFile) {
    args.push_back("--verbose-startup");
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Clock::time_point start = Clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    Clock::time_point end = Clock::now();
    std::optional<Clock::time_point> frame = FirstFrameAt(stderrFile);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !frame) return {};
    return {std::chrono::duration<double>(*frame - start).count(),
            std::chrono::duration<double>(end - start).count()};
}

std::string Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return "median " + Ms(times[times.size() / 2]) + ", best " + Ms(times.front());
}

// The first-frame and exit figures of kRuns runs.
std::pair<std::string, std::string> MedianOf(const std::vector<std::string>& args, const std::string& save) {
    std::vector<double> frame, exit;
    const std::string stderrFile = save + "-stderr.txt";
    for (int i = 0; i < kRuns; ++i) {
        StartTimes t = Timed(args, stderrFile);
        if (t.firstFrame < 0) return {"failed (see " + stderrFile + ")", "failed"};
        frame.push_back(t.firstFrame);
        exit.push_back(t.exit);
    }
    std::filesystem::remove(stderrFile);
    return {Median(frame), Median(exit)};
}

// An X server of our own for the window runs; stopped by its process id when done.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    Xvfb() {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        int number = 90 + static_cast<int>(getpid() % 100);
        display = ":" + std::to_string(number);
        std::vector<std::string> args = {"/usr/bin/Xvfb", display,     "-screen", "0",
                                         "1080x1920x24",  "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&quiet);
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && pid > 0 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

std::string PeakMemory(const std::string& save) {
    std::string command = std::string(FL_FLINGDOM) +
                          " --headless --autoplay --levels 1 --scene 2 --seed 1 --stats --save-dir " + save +
                          " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "failed";
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    pclose(pipe);
    size_t at = out.find("peak RSS: ");
    return at == std::string::npos ? "failed" : out.substr(at + 10, out.find('\n', at) - at - 10);
}

}  // namespace

std::vector<Row> Startup() {
    std::vector<Row> rows;
    std::string save =
        (std::filesystem::temp_directory_path() / ("flingdom-bench-start-" + std::to_string(getpid())))
            .string();
    const std::string flingdom = FL_FLINGDOM;
    auto [headlessFrame, headlessExit] =
        MedianOf({flingdom, "--headless", "--scene", "1", "--frames", "1", "--save-dir", save}, save);
    rows.push_back({"start-up to the menu's first frame, headless", headlessFrame, "",
                    "flingdom --headless --scene 1 --frames 1 --verbose-startup"});
    rows.push_back({"  to the exit after that frame", headlessExit, "", ""});
    {
        Xvfb x;
        std::string frame = "Xvfb not installed", exit;
        if (x.pid > 0) {
            setenv("DISPLAY", x.display.c_str(), 1);
            std::tie(frame, exit) =
                MedianOf({flingdom, "--scene", "1", "--frames", "1", "--save-dir", save}, save);
        }
        rows.push_back({"start-up to the menu's first frame, window (Xvfb)", frame, "< 300 ms",
                        "flingdom --scene 1 --frames 1 --verbose-startup (DISPLAY on Xvfb)"});
        rows.push_back({"  to the exit after that frame", exit, "", ""});
    }
    rows.push_back({"peak resident memory, the bot playing Level 1", PeakMemory(save), "< 80 MB",
                    "flingdom --headless --autoplay --levels 1 --scene 2 --stats"});
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
    return rows;
}

}  // namespace fl::bench
