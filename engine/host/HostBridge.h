#pragma once
// engine/host: the bridge to the host application that wraps the game (an Android activity
// in the shipped product; nothing in the headless host).
//
// Outgoing: item calls (one int), statistic calls (two ints), string calls and "open this
// URL" requests. Each is recorded (Calls(), the last kMaxRecordedCalls kept), logged at
// debug level, traced as "host_call" {call, ...}, and handed to the outlet when the embedding
// application installed one. The texts the game logs for these calls are the game's own.
//
// Incoming: the host posts callbacks (object name, method name, at most one string); Post is
// thread-safe, since a real host calls from its own thread. They are queued and delivered at
// the dispatch step of the next frame, never inside Post: to every component of the active
// object of that name that has a method of that name registered as a host callback
// (TypeRegistry::HostCallback) taking exactly that argument (one std::string, or none), as an
// engine message would. Other named methods, remote-call receivers among them, are closed to
// the host: a host callback never runs them. An unknown object, or an object with no such
// host callback, is logged and the callback dropped. Each outcome is recorded
// (Deliveries(), the last kMaxRecordedCalls) and traced as "host_callback" {object, method,
// delivered}; the argument is outside input and is neither logged nor traced. Arguments over
// kMaxArgumentBytes and posts beyond kMaxPending queued callbacks are refused (logged).
//
// It is an engine::Service named "host"; HostBridge::Of(ctx) finds it or installs one, and
// engine::Host::... acts on the current context's bridge. No component types: nothing to
// register.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime/Service.h"

namespace engine {

class Context;

struct HostCall {
    enum class Kind { Item, Statistic, String, OpenUrl };
    Kind kind = Kind::Item;
    int32_t first = 0;   // item code, or the statistic's first number
    int32_t second = 0;  // the statistic's second number
    std::string text;    // string call text, or the URL
    int frame = 0;       // Context::FrameCount() when made
};

struct HostCallback {
    std::string object;
    std::string method;
    std::optional<std::string> argument;
};

struct HostDelivery {
    HostCallback callback;
    bool delivered = false;
    int receivers = 0;  // components that ran the method
    int frame = 0;
};

class HostBridge : public Service {
  public:
    static constexpr size_t kMaxRecordedCalls = 4096;
    static constexpr size_t kMaxPending = 1024;
    static constexpr size_t kMaxArgumentBytes = 1 << 20;
    using Outlet = std::function<void(const HostCall&)>;

    // The context's bridge, installed on first use.
    static HostBridge& Of(Context& context);

    std::string_view ServiceName() const override { return "host"; }

    // --- Outgoing ------------------------------------------------------------------------
    void SendItem(int32_t code);
    void SendStatistic(int32_t first, int32_t second);
    void SendString(std::string text);
    void OpenURL(std::string url);
    const std::deque<HostCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Where calls reach a real host; none by default.
    void SetOutlet(Outlet outlet) { outlet_ = std::move(outlet); }

    // --- Incoming --------------------------------------------------------------------------
    // Queues a callback for the next dispatch; false (logged) when refused. Thread-safe.
    bool Post(std::string objectName, std::string methodName,
              std::optional<std::string> argument = std::nullopt);
    size_t PendingCallbacks() const;
    const std::deque<HostDelivery>& Deliveries() const { return deliveries_; }

    void Dispatch(Context& context) override;

  private:
    void Record(HostCall call);

    std::deque<HostCall> calls_;
    Outlet outlet_;
    mutable std::mutex mutex_;
    std::vector<HostCallback> pending_;    // guarded by mutex_
    std::deque<HostDelivery> deliveries_;  // the last kMaxRecordedCalls
};

// Static-looking access to the current context's bridge.
struct Host {
    static void SendItem(int32_t code);
    static void SendStatistic(int32_t first, int32_t second);
    static void SendString(std::string text);
    static void OpenURL(std::string url);
    static HostBridge& Bridge();
};

}  // namespace engine
