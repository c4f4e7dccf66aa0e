#pragma once
// The platform log: three levels, each line printed as "[info] text", "[warning] text" or "[error] text".
// Sinks are the console, an optional file and any number of captures (tests assert exact lines through them).
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Console output can be silenced (tests, benchmarks); captures and the file still receive every line.
    static void SetConsoleEnabled(bool enabled);
    // Adds a file sink; returns false with a reason when the file cannot be opened or its folder is missing
    // (never made here).
    static bool OpenFile(const std::string& path, std::string* error);
    static void CloseFile();
};

// Records every line written while it is alive. Thread-safe: ad events may log from a worker thread.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();
    // The lines recorded so far, leaving the capture empty (one step, so no line from another thread is lost
    // between reading and clearing).
    std::vector<LogLine> TakeLines();

    void Append(LogLevel level, std::string_view text);

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace fl
