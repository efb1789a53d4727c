/*
 * Carries calls between game code and the host in both directions. Outgoing sends all pass through
 * Record, which logs and traces the call, hands it to the outlet if one is set and keeps it in a
 * bounded history. Incoming callbacks are only queued by Post, under the mutex; Dispatch later
 * takes the whole queue and calls the matching methods on the named objects, recording an outcome
 * for each. Host offers the outgoing half as static functions on the current context's bridge.
 */
#include "engine/host/HostBridge.h"

#include <nlohmann/json.hpp>

#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"

namespace engine {

namespace {

// Names come from outside; keep log lines short and printable.
std::string ForLog(std::string_view s) {
    std::string out;
    // Works on bytes: a 70-byte name gives 64 bytes plus "...", and bytes from 0x80 up pass
    // unchanged, so a multi-byte character may be cut at the limit.
    for (char c : s.substr(0, 64)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 64) out += "...";
    return out;
}

const char* KindName(HostCall::Kind kind) {
    switch (kind) {
        case HostCall::Kind::Item:
            return "item";
        case HostCall::Kind::Statistic:
            return "statistic";
        case HostCall::Kind::String:
            return "string";
        case HostCall::Kind::OpenUrl:
            return "open_url";
    }
    return "?";
}

}  // namespace

HostBridge& HostBridge::Of(Context& context) {
    if (auto* bridge = context.FindService<HostBridge>()) return *bridge;
    return static_cast<HostBridge&>(context.Install(std::make_unique<HostBridge>()));
}

// --- Outgoing ------------------------------------------------------------------------------------

void HostBridge::Record(HostCall call) {
    // A call may be made with no current context; it is then recorded with frame 0 and not traced,
    // but still reaches the outlet.
    Context* ctx = Context::CurrentOrNull();
    call.frame = ctx ? ctx->FrameCount() : 0;
    nlohmann::json fields{{"call", KindName(call.kind)}};
    std::string text;
    switch (call.kind) {
        case HostCall::Kind::Item:
            fields["value"] = call.first;
            text = std::to_string(call.first);
            break;
        case HostCall::Kind::Statistic:
            fields["values"] = {call.first, call.second};
            text = std::to_string(call.first) + " " + std::to_string(call.second);
            break;
        case HostCall::Kind::String:
            fields["text"] = call.text;
            text = ForLog(call.text);
            break;
        case HostCall::Kind::OpenUrl:
            fields["url"] = call.text;
            text = ForLog(call.text);
            break;
    }
    LogDebug(std::string("host: ") + KindName(call.kind) + " " + text);
    if (ctx) ctx->Trace().Emit("host_call", std::move(fields));
    // The outlet must run before the next line, which moves the call into the history.
    if (outlet_) outlet_(call);
    calls_.push_back(std::move(call));
    // Appending first and trimming after keeps the newest kMaxRecordedCalls calls and drops the
    // oldest.
    if (calls_.size() > kMaxRecordedCalls) calls_.pop_front();
}

void HostBridge::SendItem(int32_t code) {
    Record({HostCall::Kind::Item, code, 0, {}, 0});
}
void HostBridge::SendStatistic(int32_t first, int32_t second) {
    Record({HostCall::Kind::Statistic, first, second, {}, 0});
}
void HostBridge::SendString(std::string text) {
    Record({HostCall::Kind::String, 0, 0, std::move(text), 0});
}
void HostBridge::OpenURL(std::string url) {
    Record({HostCall::Kind::OpenUrl, 0, 0, std::move(url), 0});
}

// --- Incoming ------------------------------------------------------------------------------------

bool HostBridge::Post(std::string objectName, std::string methodName, std::optional<std::string> argument) {
    // No argument and an empty one differ: an empty string passes this test and later counts as
    // one argument.
    if (argument && argument->size() > kMaxArgumentBytes) {
        LogWarning("host callback " + ForLog(objectName) + "." + ForLog(methodName) +
                   " refused: argument of " + std::to_string(argument->size()) + " bytes is too long");
        return false;
    }
    std::lock_guard lock(mutex_);
    // A full queue refuses the newcomer and keeps what was accepted earlier, so a true result is
    // not undone by later posts.
    if (pending_.size() >= kMaxPending) {
        LogWarning("host callback " + ForLog(objectName) + "." + ForLog(methodName) + " refused: queue full");
        return false;
    }
    pending_.push_back({std::move(objectName), std::move(methodName), std::move(argument)});
    return true;
}

size_t HostBridge::PendingCallbacks() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void HostBridge::Dispatch(Context& context) {
    std::vector<HostCallback> batch;
    {
        std::lock_guard lock(mutex_);
        // The lock is held only for the swap, so Post does not wait while receivers run. A
        // callback posted by a receiver lands in the emptied queue and is handled at a later
        // dispatch.
        batch.swap(pending_);
    }
    for (HostCallback& cb : batch) {
        // Starts as undelivered with no receivers, so a callback whose object is not found is
        // recorded as well.
        HostDelivery outcome{cb, false, 0, context.FrameCount()};
        GameObject* target = context.Find(cb.object);
        if (!target) {
            LogWarning("host callback dropped: no active object \"" + ForLog(cb.object) + "\" (method \"" +
                       ForLog(cb.method) + "\")");
        } else {
            std::vector<Value> args;
            // The list holds nothing or exactly one string, and the lookup below selects the
            // method by it.
            if (cb.argument) args.emplace_back(*cb.argument);
            // Snapshot first: a receiver may add components to its object.
            std::vector<Ref<Component>> receivers;
            for (auto& c : target->components()) receivers.emplace_back(c.get());
            bool hasName = false, hasOther = false;
            for (auto& ref : receivers) {
                Component* c = ref.Get();
                // An earlier receiver may have destroyed this component since the snapshot, so the
                // reference is resolved again just before use.
                if (!c || c->IsDestroyPending()) continue;
                // This search goes by name alone and ignores the arguments. Its two flags only
                // choose the wording of the warning below.
                for (const MethodInfo* m : context.Registry().FindMethods(*c, cb.method))
                    (m->hostCallback ? hasName : hasOther) = true;
                // Only methods registered as host callbacks: the host must not reach remote
                // receivers (master-only ones among them) or any other method callable by name.
                const MethodInfo* m = context.Registry().FindCallable(*c, cb.method, args, false);
                if (!m || !m->hostCallback) continue;
                // Only a call that reports success counts, and the loop goes on, so one callback
                // can reach several components of the object.
                if (context.CallMethod(*c, cb.method, args, false)) ++outcome.receivers;
            }
            outcome.delivered = outcome.receivers > 0;
            // For example, a host callback that takes no argument but was sent a string sets
            // hasName, and the warning ends in "taking one string". If only a method not
            // registered for the host has the name, the warning says that instead.
            if (!outcome.delivered)
                LogWarning("host callback dropped: \"" + ForLog(cb.object) + "\" has no host callback \"" +
                           ForLog(cb.method) + "\"" +
                           (hasName ? (cb.argument ? " taking one string" : " taking no argument")
                                    : (hasOther ? " (a method of that name is not open to the host)" : "")));
        }
        // Emitted before `outcome` is moved into the history, as the trace still reads its
        // delivered flag.
        context.Trace().Emit(
            "host_callback",
            nlohmann::json{{"object", cb.object}, {"method", cb.method}, {"delivered", outcome.delivered}});
        deliveries_.push_back(std::move(outcome));
        // Deliveries share the length limit of the outgoing history, but the two lists are trimmed
        // separately.
        if (deliveries_.size() > kMaxRecordedCalls) deliveries_.pop_front();
    }
}

// --- Static-looking access ------------------------------------------------------------------------

HostBridge& Host::Bridge() {
    // Looked up anew at each call and not stored, so the static functions follow whichever context
    // is current.
    return HostBridge::Of(Context::Current());
}
void Host::SendItem(int32_t code) {
    Bridge().SendItem(code);
}
void Host::SendStatistic(int32_t first, int32_t second) {
    Bridge().SendStatistic(first, second);
}
void Host::SendString(std::string text) {
    Bridge().SendString(std::move(text));
}
void Host::OpenURL(std::string url) {
    Bridge().OpenURL(std::move(url));
}

}  // namespace engine
