#pragma once
// Events game components subscribe to (engine::Event<Args...>).
//
// Each subscription names its subscriber component and ends when that component is
// destroyed. Raising with no subscribers does nothing. Subscriptions added or removed during
// a raise take effect after it (the raise works on the list as it was). Delivery is
// immediate, in subscription order.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Component;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Unsubscribe.
    int Subscribe(Component& subscriber, Handler handler) {
        entries_.push_back(Entry{Ref<Object>(static_cast<Object*>(&subscriber)), std::move(handler), next_});
        return next_++;
    }
    void Unsubscribe(int token) {
        for (auto& e : entries_)
            if (e.token == token) e.removed = true;
        if (depth_ == 0) Prune();
    }
    void UnsubscribeAll(const Component& subscriber) {
        for (auto& e : entries_)
            if (e.subscriber.Get() == static_cast<const Object*>(&subscriber)) e.removed = true;
        if (depth_ == 0) Prune();
    }
    void Raise(Args... args) {
        size_t count = entries_.size();  // later subscriptions wait for the next raise
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].removed || !entries_[i].subscriber) continue;
            Handler h = entries_[i].handler;  // the entry may move if the list grows
            h(args...);
        }
        --depth_;
        if (depth_ == 0) Prune();
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e.removed && e.subscriber) ++n;
        return n;
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        if (depth_ == 0) Prune();
    }

private:
    struct Entry {
        Ref<Object> subscriber;
        Handler handler;
        int token;
        bool removed = false;
    };
    void Prune() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed || !e.subscriber; });
    }
    std::vector<Entry> entries_;
    int next_ = 1;
    int depth_ = 0;
};

}  // namespace engine
