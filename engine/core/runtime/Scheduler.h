#pragma once
// The scheduler of one context: delayed and repeated calls by method name, and routines.
//
// Delayed calls sit in a min-heap ordered by (due time, scheduling order), so a frame pays
// only for the calls that fall due. Calls taken in one run are those due at the start of the
// run and the repeats they re-arm (a repeat below the frame time catches up within the frame,
// floored at a millisecond); a call scheduled while calls run waits for the next frame, so a
// method that re-arms itself with no delay runs once per frame instead of spinning. Cancelled
// calls and calls of destroyed owners are dropped lazily when they reach the top, and the heap
// is rebuilt without them once they outnumber the live ones.
//
// Routines are resumed once a frame in start order; a routine whose owner is destroyed,
// inactive or disabled by destruction stops without resuming, and its frame (with the locals
// it holds) is freed at the end of that pass, never while it runs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/core/runtime/Routine.h"
#include "engine/core/runtime/RoutineState.h"

namespace engine {

class Context;
class Component;

class Scheduler {
  public:
    explicit Scheduler(Context& context) : context_(context) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- Delayed and repeated calls -------------------------------------------------------------
    void ScheduleInvoke(Component& owner, std::string_view method, float delay, float repeat);
    void CancelInvokes(const Component& owner, std::string_view method);  // empty name: all
    bool IsInvoking(const Component& owner, std::string_view method) const;
    // Runs the calls due now (frame step 6).
    void RunDueInvokes();

    // --- Routines -------------------------------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine, std::string name);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(const Component& owner, std::string_view name);  // empty name: all
    // Resumes the routines whose wait has ended (frame step 6) and frees the finished ones.
    void ResumeRoutines();
    // Marks the routines of owners destroyed since the last call as stopped.
    void StopRoutinesOfDestroyedOwners();
    // Frees every routine frame and drops every pending call (context shutdown).
    void Clear();

  private:
    struct PendingInvoke {
        Ref<Component> owner;  // reset on cancel
        std::string method;
        double due;
        float repeat;  // <= 0: once
        uint64_t order;
    };
    struct Later {
        bool operator()(const PendingInvoke& a, const PendingInvoke& b) const {
            return a.due > b.due || (a.due == b.due && a.order > b.order);
        }
    };
    void Push(PendingInvoke invoke);
    void DropDeadInvokes();

    Context& context_;
    std::vector<PendingInvoke> heap_;
    // Scheduled while calls run; they join the heap when the run ends.
    std::vector<PendingInvoke> scheduledDuringRun_;
    bool runningInvokes_ = false;
    size_t deadInvokes_ = 0;  // cancelled entries still in the heap
    uint64_t nextOrder_ = 1;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
};

}  // namespace engine
