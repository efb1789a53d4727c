#pragma once
// Logging. Each context owns a Logger; the free functions log to the current context's
// logger, or to stderr when no context is current (servers, tools). A Logger keeps the lines
// it captured for tests when asked to, and forwards every line to its sinks (the trace, the
// console). Never log a secret: callers pass redacted values.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Logger {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void Write(LogLevel level, std::string_view text);
    // Lines below this level are dropped before reaching sinks or the capture.
    void SetMinimumLevel(LogLevel level) { minimum_ = level; }
    LogLevel MinimumLevel() const { return minimum_; }
    int AddSink(Sink sink);
    void RemoveSink(int id);
    // Capture keeps every written line in memory (tests read it back).
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }
    // True when a captured line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    // Echo to stderr (the host turns this on for warnings and errors).
    void SetEcho(bool on, LogLevel from = LogLevel::Warning) {
        echo_ = on;
        echoFrom_ = from;
    }

  private:
    struct SinkEntry {
        int id;
        Sink sink;
    };
    std::vector<SinkEntry> sinks_;
    std::vector<LogLine> captured_;
    LogLevel minimum_ = LogLevel::Info;
    LogLevel echoFrom_ = LogLevel::Warning;
    int nextSink_ = 1;
    bool capture_ = false;
    bool echo_ = false;
};

// The current context's logger, or a fallback writing to stderr.
void Log(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view text) {
    Log(LogLevel::Debug, text);
}
inline void LogInfo(std::string_view text) {
    Log(LogLevel::Info, text);
}
inline void LogWarning(std::string_view text) {
    Log(LogLevel::Warning, text);
}
inline void LogError(std::string_view text) {
    Log(LogLevel::Error, text);
}

}  // namespace engine
