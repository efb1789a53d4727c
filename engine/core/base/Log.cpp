/*
 * Delivers log lines to a Logger or, failing that, straight to stderr. Log looks up the current
 * context and passes the line to its logger. Logger::Write then applies the minimum level once and
 * offers the line to the capture, the echo and the sinks in that order.
 */
#include "engine/core/base/Log.h"

#include <cstdio>

#include "engine/core/runtime/Context.h"

namespace engine {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // A value outside the enumerators reads as "info".
    return "info";
}

void Logger::Write(LogLevel level, std::string_view text) {
    if (level < minimum_) return;
    if (capture_) captured_.push_back(LogLine{level, std::string(text)});
    // The echo has its own threshold on top of minimum_, so a line must meet both. The explicit
    // lengths are needed because a string_view need not end in a null.
    if (echo_ && level >= echoFrom_)
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(level, text);
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
int Logger::AddSink(Sink sink) {
    sinks_.push_back(SinkEntry{nextSink_, std::move(sink)});
    return nextSink_++;
}

void Logger::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const SinkEntry& e) { return e.id == id; });
}

bool Logger::Contains(std::string_view fragment) const {
    for (auto& l : captured_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log(LogLevel level, std::string_view text) {
    if (Context* c = Context::CurrentOrNull()) {
        c->Log().Write(level, text);
        return;
    }
    // Without a context, debug and info lines are dropped.
    if (level >= LogLevel::Warning)
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
}

}  // namespace engine
