#pragma once
// engine::UiEvent<Args...>: the listener list behind widget callbacks (a button's onClick, a
// slider's onValueChanged, an input field's onEndEdit).
//
// Two kinds of listeners, called in this order on Invoke:
//   - persistent calls, set up by content: a target object (by path in the same scene or
//     template) and a registered method name, with an optional fixed argument. They reach
//     every component of the target that has the method (numbers converted, as engine
//     messages are); without a fixed argument the event's own arguments are passed, and a
//     method taking none is called without them. RemoveAllListeners leaves them in place.
//   - runtime listeners added in code with AddListener (std::function), in the order added.
// Listeners added or removed while the event is being invoked take effect from the next
// Invoke (the running one works on the list as it was).
//
// Content form of a UiEvent field: [{"target": "Canvas/Menu", "method": "OnPlay"},
//                                   {"target": "Canvas/Menu", "method": "SetMode", "argument": 2}]
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/Object.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/reflection/Value.h"

namespace engine {

// One content-wired call of a UiEvent.
struct PersistentCall {
    Ref<GameObject> target;
    std::string targetPath;  // for the log line when the target is gone
    std::string method;
    std::optional<Value> argument;  // fixed argument; none: the event's own arguments

    // Calls the method on every component of the target that has it.
    void Invoke(std::span<const Value> eventArgs) const;
    // Reads one entry {"target", "method", "argument"?}; the target resolves once the whole
    // file exists. Returns an error text, empty on success.
    static std::string Read(const nlohmann::json& j, PersistentCall& out, LoadContext& lc);
};

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back(Entry{std::move(listener), nextToken_});
        return nextToken_++;
    }
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    // Removes the runtime listeners; persistent calls from content stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& PersistentCalls() const { return persistent_; }
    std::vector<PersistentCall>& PersistentCalls() { return persistent_; }

    void Invoke(Args... args) {
        if (!persistent_.empty()) {
            std::vector<PersistentCall> calls = persistent_;
            std::vector<Value> values{ToValue(args)...};
            for (const PersistentCall& call : calls) call.Invoke(values);
        }
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.listener) e.listener(args...);
    }

  private:
    struct Entry {
        Listener listener;
        int token;
    };
    std::vector<Entry> listeners_;
    std::vector<PersistentCall> persistent_;
    int nextToken_ = 1;
};

namespace detail {
// Resolves every call's target path once the whole file exists (shared by all UiEvent codecs).
std::string ResolvePersistentTargets(std::vector<PersistentCall>& calls, LoadContext& lc);
}  // namespace detail

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
    static std::string Read(const nlohmann::json& j, UiEvent<Args...>& out, LoadContext& lc) {
        if (!j.is_array()) return "expected a list of calls [{\"target\": path, \"method\": name}]";
        out = UiEvent<Args...>{};
        for (size_t i = 0; i < j.size(); ++i) {
            PersistentCall call;
            std::string err = PersistentCall::Read(j[i], call, lc);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
            out.AddPersistentCall(std::move(call));
        }
        auto* calls = &out.PersistentCalls();
        lc.deferred.push_back([calls, &lc]() { return detail::ResolvePersistentTargets(*calls, lc); });
        return {};
    }
};

}  // namespace engine
