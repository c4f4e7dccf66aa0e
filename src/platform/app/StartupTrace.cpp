#include "platform/app/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace fl {
namespace {

// When the kernel started this process, on the steady clock: /proc/self/stat's start time is in clock ticks
// since boot (10 ms on most systems), so this is as coarse; without /proc the trace starts at its creation.
StartupTrace::Clock::time_point ProcessStart() {
    auto now = StartupTrace::Clock::now();
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain numbers. Start time is field 22.
    size_t close = text.rfind(')');
    timespec boot{};
    long ticks = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return now;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return now;
    double sinceBoot = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    double age = sinceBoot - static_cast<double>(startTicks) / static_cast<double>(ticks);
    if (age < 0 || age > 60) return now;
    return now -
           std::chrono::duration_cast<StartupTrace::Clock::duration>(std::chrono::duration<double>(age));
}

double Ms(StartupTrace::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

StartupTrace::StartupTrace(bool enabled) : enabled_(enabled) {
    if (!enabled_) return;
    processStart_ = ProcessStart();
    steps_.push_back({"process start to main (loading the program and its libraries)", Clock::now()});
}

void StartupTrace::Mark(std::string step) {
    if (enabled_ && !printed_) steps_.push_back({std::move(step), Clock::now()});
}

void StartupTrace::FirstFrameShown(std::ostream& out) {
    if (!enabled_ || printed_) return;
    Mark("first frame shown");
    printed_ = true;
    out << std::fixed << std::setprecision(1);
    Clock::time_point previous = processStart_;
    for (const Step& s : steps_) {
        out << "start-up: " << std::setw(7) << Ms(s.end - previous) << " ms  " << std::setw(7)
            << Ms(s.end - processStart_) << " ms since start  " << s.name << "\n";
        previous = s.end;
    }
    out << "start-up: first frame at steady clock " << steps_.back().end.time_since_epoch().count()
        << " ns\n";
    out.flush();
}

}  // namespace fl
