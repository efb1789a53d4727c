/*
 * Keeps two kinds of deferred work for components: calls by method name, held in a heap that
 * yields the earliest due first, and routines, held in start order. Both passes read the clock
 * from the context, and work added during a pass waits for a later one. Cancelling or stopping
 * mostly just marks an entry, so it can be done from inside the very call or routine affected; the
 * passes later discard what was marked.
 */
#include "engine/core/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime/Context.h"

namespace engine {

namespace {

// Destroys a routine's frame (its locals go with it) and marks it finished.
void FreeRoutine(detail::RoutineState& st) {
    if (st.handle) {
        // The state outlives this reset because the caller's list still holds a reference to it.
        // Handles may keep it longer, reading finished after the frame is gone.
        st.handle.promise().state.reset();
        st.handle.destroy();
        st.handle = {};
    }
    st.finished = true;
}

void ResumeOne(detail::RoutineState& st) {
    st.executing = true;
    st.handle.resume();
    st.executing = false;
    // The frame suspends at its end instead of freeing itself, so done() can be asked here; the
    // frame stays allocated until FreeRoutine runs.
    if (st.handle.done()) st.finished = true;
}

}  // namespace

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    // A frame holds its own state (and the state its frame), so only destroying the frame
    // frees either.
    for (auto& st : routines_) FreeRoutine(*st);
    routines_.clear();
    heap_.clear();
    scheduledDuringRun_.clear();
    deadInvokes_ = 0;
}

// --- Delayed calls ------------------------------------------------------------------------------

void Scheduler::ScheduleInvoke(Component& owner, std::string_view method, float delay, float repeat) {
    // NaN and infinity become 0 here, since a NaN due time would compare false with everything and
    // upset the heap order. A negative delay is raised to 0 below, and a repeat of 0 or less means
    // a single call.
    if (!std::isfinite(delay)) delay = 0;
    if (!std::isfinite(repeat)) repeat = 0;
    // A rate so small that adding it leaves the due time unchanged would keep the call due
    // forever within one frame; a millisecond floor bounds the catch-up.
    constexpr float kShortestRepeat = 0.001f;
    if (repeat > 0.0f && repeat < kShortestRepeat) repeat = kShortestRepeat;
    PendingInvoke invoke{Ref<Component>(&owner), std::string(method),
                         context_.Time().clock + std::max(0.0f, delay), repeat, nextOrder_++};
    // Set aside during a pass, so a call that schedules itself with delay 0 runs in the next pass
    // instead of looping in this one.
    if (runningInvokes_)
        scheduledDuringRun_.push_back(std::move(invoke));
    else
        Push(std::move(invoke));
}

void Scheduler::Push(PendingInvoke invoke) {
    heap_.push_back(std::move(invoke));
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::CancelInvokes(const Component& owner, std::string_view method) {
    for (auto& inv : heap_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) {
            // The entry stays in the heap as a dead one, because erasing from the middle would
            // mean rebuilding the heap on each cancel.
            inv.owner.Reset();
            ++deadInvokes_;
        }
    // These are not counted as dead: they are not in the heap yet, and the end of the pass drops
    // those without an owner.
    for (auto& inv : scheduledDuringRun_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) inv.owner.Reset();
    // Rebuilds only when dead entries are numerous and form more than half the heap: 33 dead of 65
    // triggers it, 33 of 66 does not.
    if (!runningInvokes_ && deadInvokes_ > 32 && deadInvokes_ * 2 > heap_.size()) DropDeadInvokes();
}

void Scheduler::DropDeadInvokes() {
    std::erase_if(heap_, [](const PendingInvoke& inv) { return !inv.owner; });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
    deadInvokes_ = 0;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    auto matches = [&](const PendingInvoke& inv) {
        return inv.owner.Get() == &owner && (method.empty() || inv.method == method);
    };
    return std::any_of(heap_.begin(), heap_.end(), matches) ||
           std::any_of(scheduledDuringRun_.begin(), scheduledDuringRun_.end(), matches);
}

void Scheduler::RunDueInvokes() {
    const double now = context_.Time().clock + 1e-6;
    runningInvokes_ = true;
    // A repeating call catches up within one pass: due at 1.0 with repeat 0.5 and the clock at
    // 2.1, it runs for 1.0, 1.5 and 2.0, and is left due at 2.5.
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        PendingInvoke inv = std::move(heap_.back());
        heap_.pop_back();
        if (!inv.owner) {
            // Entries whose owner was destroyed were not counted by CancelInvokes, so the count
            // can already be 0 here.
            if (deadInvokes_ > 0) --deadInvokes_;
            continue;  // cancelled, or its owner is gone
        }
        // Copied out because inv is moved from when a repeat is pushed back.
        Ref<Component> owner = inv.owner;
        const std::string method = inv.method;
        // A repeat is re-armed before it runs, so a cancel from inside the call finds it.
        if (inv.repeat > 0.0f) {
            inv.due += inv.repeat;
            inv.order = nextOrder_++;
            Push(std::move(inv));
        }
        if (!context_.CallMethod(*owner, method, {}, false))
            LogWarning("Invoke: " + owner->gameObject().name() + " has no method \"" + method + "\"");
    }
    runningInvokes_ = false;
    for (auto& inv : scheduledDuringRun_)
        if (inv.owner) Push(std::move(inv));
    scheduledDuringRun_.clear();
}

// --- Routines -------------------------------------------------------------------------------------

RoutineHandle Scheduler::StartRoutine(Component& owner, Routine routine, std::string name) {
    // On either early return the routine parameter still owns the frame and destroys it, so none
    // of the body has run.
    if (!routine.Valid()) return {};
    if (owner.IsDestroyPending() || !owner.gameObject().activeInHierarchy()) {
        LogWarning("StartRoutine: \"" + name + "\" not started: " + owner.gameObject().name() +
                   " is inactive");
        return {};
    }
    auto st = std::make_shared<detail::RoutineState>();
    st->handle = routine.Release();
    st->owner = Ref<Component>(&owner);
    st->name = std::move(name);
    // State and frame now refer to each other, so dropping every handle does not free them;
    // FreeRoutine breaks the cycle.
    st->handle.promise().state = st;
    routines_.push_back(st);
    // Already listed at this point, so a StopRoutines call made by the body's first stretch finds
    // this routine.
    ResumeOne(*st);
    // Read after the first stretch has run, as these values mark the start of the wait it ended
    // on.
    const TimeState& time = context_.Time();
    st->waitStartClock = time.clock;
    st->waitStartUnscaled = time.unscaledClock;
    st->waitSetFrame = time.frameCount;
    if (st->stopRequested) st->finished = true;
    return RoutineHandle{st};
}

void Scheduler::StopRoutine(const RoutineHandle& handle) {
    if (!handle.state || handle.state->finished) return;
    // Only a flag, since the routine may be the one executing and its frame cannot be destroyed
    // under it. ResumeRoutines frees it later.
    handle.state->stopRequested = true;
}

void Scheduler::StopRoutines(const Component& owner, std::string_view name) {
    for (auto& st : routines_)
        if (!st->finished && st->owner.Get() == &owner && (name.empty() || st->name == name))
            st->stopRequested = true;
}

void Scheduler::StopRoutinesOfDestroyedOwners() {
    // Their Refs now read null.
    for (auto& st : routines_)
        if (!st->finished && !st->owner) st->stopRequested = true;
}

void Scheduler::ResumeRoutines() {
    const TimeState& time = context_.Time();
    // Routines started by a resumed one are appended past this count and are not visited in this
    // pass. The shared_ptr copy below keeps the state valid if that append reallocates the list.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        auto st = routines_[i];
        if (st->finished || st->stopRequested || st->executing) continue;
        Component* owner = st->owner.Get();
        if (!owner || owner->IsDestroyPending() || !owner->gameObject().activeInHierarchy()) {
            // Deactivation ends the routine for good; activating the object again does not
            // continue it.
            st->stopRequested = true;
            continue;
        }
        if (st->waitSetFrame >= time.frameCount) continue;  // waits end on a later frame
        const WaitRequest& w = st->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitRequest::Kind::None:
            case WaitRequest::Kind::Frame:
                ready = true;
                break;
            case WaitRequest::Kind::Seconds:
                // The next wait counts from the frame that ended this one, so overshoot adds up: a
                // 0.1 s wait from 5.00 with 0.04 s frames ends at 5.12, and the next starts there.
                ready = time.clock >= st->waitStartClock + w.seconds - 1e-6;
                break;
            case WaitRequest::Kind::RealSeconds:
                ready = time.unscaledClock >= st->waitStartUnscaled + w.seconds - 1e-6;
                break;
            case WaitRequest::Kind::Until:
                ready = !w.condition || w.condition();
                break;
            case WaitRequest::Kind::Routine:
                // A stopped routine counts as finished, or its waiter would hang. A waiter later
                // in the list than the routine it awaits can resume in the same pass; an earlier
                // one resumes on a later frame.
                ready = !w.routine || w.routine->finished || w.routine->stopRequested;
                break;
            case WaitRequest::Kind::Operation:
                ready = !w.operation || w.operation->IsDone();
                break;
        }
        if (!ready) continue;
        ResumeOne(*st);
        st->waitStartClock = time.clock;
        st->waitStartUnscaled = time.unscaledClock;
        st->waitSetFrame = time.frameCount;
    }
    // Free finished and stopped routines (never one that is running right now).
    std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineState>& st) {
        // Holds when this pass was itself reached from inside a routine's body; that entry stays
        // for a later sweep.
        if (st->executing) return false;
        if (st->finished || st->stopRequested) {
            FreeRoutine(*st);
            return true;
        }
        return false;
    });
}

}  // namespace engine
