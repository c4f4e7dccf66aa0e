// Start-up and memory, timed on the real binary as whole processes: from process start to its exit after the
// first frame of the menu (`--scene 1 --frames 1`; an upper bound of the time to that frame, as it includes
// shutting down), headless and in a window under Xvfb (started here on a display of its own, when Xvfb is
// installed). Peak resident memory is the binary's own --stats figure after the bot has played Level 1.
// Targets: under 300 ms to the menu in the window; under 80 MB during a level.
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
#include <string>
#include <thread>
#include <vector>

#include "GameBench.h"

extern char** environ;

namespace fl::bench {
namespace {

constexpr int kRuns = 10;

// Runs the command line and waits; its wall time in seconds, or a negative value when it failed.
double Timed(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Clock::time_point start = Clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::string MedianOf(const std::vector<std::string>& args) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        double t = Timed(args);
        if (t < 0) return "failed";
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    return "median " + Ms(times[times.size() / 2]) + ", best " + Ms(times.front());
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
    rows.push_back({"start-up to the menu's first frame, headless",
                    MedianOf({flingdom, "--headless", "--scene", "1", "--frames", "1", "--save-dir", save}),
                    "", "flingdom --headless --scene 1 --frames 1"});
    {
        Xvfb x;
        std::string value = "Xvfb not installed";
        if (x.pid > 0) {
            setenv("DISPLAY", x.display.c_str(), 1);
            value = MedianOf({flingdom, "--scene", "1", "--frames", "1", "--save-dir", save});
        }
        rows.push_back({"start-up to the menu's first frame, window (Xvfb)", value, "< 300 ms",
                        "flingdom --scene 1 --frames 1 (DISPLAY on Xvfb)"});
    }
    rows.push_back({"peak resident memory, the bot playing Level 1", PeakMemory(save), "< 80 MB",
                    "flingdom --headless --autoplay --levels 1 --scene 2 --stats"});
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
    return rows;
}

}  // namespace fl::bench
