#pragma once
// Where the room code writes its log lines. The server side (roomd, the hub's room) and the
// client session take one of these instead of a global logger, so each context or server keeps
// its own log; an empty function drops the lines.
//
// RateLimitedLog keeps a hostile peer from turning the log into an amplifier: lines are
// grouped by a kind (a short fixed name such as "refused") and a key (usually the peer or
// actor). The first line of a group in an interval is written as it is; later ones in the same
// interval are only counted, and the count is written as one summary line once the interval
// has passed (at the next Write or Flush of any group). Memory stays bounded by the groups
// active within one interval: a group with nothing counted is forgotten when its interval ends.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/base/Log.h"

namespace net {

using LogFn = std::function<void(engine::LogLevel, std::string_view)>;

class RateLimitedLog {
  public:
    explicit RateLimitedLog(LogFn log = {}, double intervalSeconds = 1.0)
        : log_(std::move(log)), interval_(intervalSeconds) {}

    // Writes `text` unless a line of the same kind and key went out less than one interval
    // ago; then it is counted for the summary. False when the line was only counted.
    bool Write(engine::LogLevel level, std::string_view kind, uint64_t key, double now,
               std::string_view text) {
        Flush(now);
        auto [it, fresh] = groups_.try_emplace(std::make_pair(std::string(kind), key));
        Group& g = it->second;
        if (!fresh && now - g.start < interval_) {
            ++g.suppressed;
            ++suppressedTotal_;
            g.level = level;
            return false;
        }
        g.start = now;
        g.level = level;
        g.suppressed = 0;
        if (log_) log_(level, text);
        return true;
    }

    // Writes the summaries of groups whose interval has ended and forgets the quiet ones.
    void Flush(double now) {
        if (now < nextFlush_ || groups_.empty()) return;
        nextFlush_ = now + interval_ / 4;
        for (auto it = groups_.begin(); it != groups_.end();) {
            Group& g = it->second;
            if (now - g.start < interval_) {
                ++it;
                continue;
            }
            if (g.suppressed == 0) {
                it = groups_.erase(it);
                continue;
            }
            if (log_)
                log_(g.level, std::string(it->first.first) + " (key " + std::to_string(it->first.second) +
                                  "): " + std::to_string(g.suppressed) + " more like this in the last " +
                                  std::to_string(static_cast<int>(interval_ * 1000)) + " ms");
            g.start = now;
            g.suppressed = 0;
            ++it;
        }
    }

    // Lines counted instead of written, since construction.
    uint64_t SuppressedTotal() const { return suppressedTotal_; }
    size_t GroupCount() const { return groups_.size(); }
    const LogFn& Sink() const { return log_; }

  private:
    struct Group {
        double start = 0;
        uint64_t suppressed = 0;
        engine::LogLevel level = engine::LogLevel::Warning;
    };
    LogFn log_;
    double interval_;
    double nextFlush_ = 0;
    uint64_t suppressedTotal_ = 0;
    std::map<std::pair<std::string, uint64_t>, Group> groups_;
};

}  // namespace net
