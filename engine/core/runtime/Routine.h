#pragma once
// Routines: C++20 coroutines that a component starts and the context resumes once a frame.
//
//   engine::Routine Countdown() {
//       while (left > 0) { co_await engine::Wait::Seconds(1); --left; }
//   }
//   StartRoutine(Countdown());
//
// A started routine runs synchronously up to its first wait. Waits: N scaled seconds (frozen
// while timeScale is 0), one frame, a condition, another routine, or an asynchronous
// operation. A routine stops when its component's object is deactivated or destroyed, when
// the component is destroyed, or on request; its frame is then destroyed without resuming.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

// Something a routine can wait on; its completion is polled once a frame.
class AsyncOperationBase {
  public:
    virtual ~AsyncOperationBase() = default;
    virtual bool IsDone() const = 0;
};

namespace detail {
struct RoutineState;  // shared between a running routine and the handles that watch it
}

struct WaitRequest {
    enum class Kind { None, Seconds, RealSeconds, Frame, Until, Routine, Operation };
    Kind kind = Kind::None;
    float seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<detail::RoutineState> routine;
    std::shared_ptr<AsyncOperationBase> operation;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        std::shared_ptr<detail::RoutineState> state;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What co_await accepts inside a Routine.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

namespace Wait {
// N seconds of scaled time; ends on the first frame whose time is at least start + N - 1e-6.
inline WaitAwaiter Seconds(float seconds) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Seconds;
    r.seconds = seconds;
    return {std::move(r)};
}
// N seconds of unscaled time.
inline WaitAwaiter RealSeconds(float seconds) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::RealSeconds;
    r.seconds = seconds;
    return {std::move(r)};
}
// Resume at the next frame's routine step.
inline WaitAwaiter NextFrame() {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Frame;
    return {std::move(r)};
}
// Resume on the first routine step at which `condition` holds (checked from the next frame).
inline WaitAwaiter Until(std::function<bool()> condition) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Until;
    r.condition = std::move(condition);
    return {std::move(r)};
}
inline WaitAwaiter While(std::function<bool()> condition) {
    return Until([c = std::move(condition)] { return !c(); });
}
// Resume once the operation reports done.
inline WaitAwaiter For(std::shared_ptr<AsyncOperationBase> operation) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Operation;
    r.operation = std::move(operation);
    return {std::move(r)};
}
}  // namespace Wait

// Identifies a started routine; stopping through a stale handle does nothing.
struct RoutineHandle {
    std::shared_ptr<detail::RoutineState> state;
    bool Running() const;
    explicit operator bool() const { return Running(); }
};

// Waiting on another routine started with StartRoutine: resume when it has finished.
WaitAwaiter WaitFor(const RoutineHandle& routine);

}  // namespace engine
