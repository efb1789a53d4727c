#pragma once
// Events game components subscribe to (engine::Event<Args...>).
//
// Each subscription names its subscriber component and ends when that component is
// destroyed. Raising with no subscribers does nothing. Subscriptions added or removed during
// a raise take effect after it (the raise works on the list as it was). Delivery is
// immediate, in subscription order.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/objects/Component.h"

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
            if (e.token == token) Remove(e);
        if (depth_ == 0) Prune();
    }
    void UnsubscribeAll(const Component& subscriber) {
        for (auto& e : entries_)
            if (e.subscriber.Get() == static_cast<const Object*>(&subscriber)) Remove(e);
        if (depth_ == 0) Prune();
    }
    void Raise(Args... args) {
        size_t count = entries_.size();  // later subscriptions wait for the next raise
        const uint64_t raise = ++raises_;
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            // An entry removed during a raise still belongs to the raises already running.
            if (entries_[i].removedAt != 0 && raise >= entries_[i].removedAt) continue;
            if (!entries_[i].subscriber) continue;
            Handler h = entries_[i].handler;  // the entry may move if the list grows
            h(args...);
        }
        --depth_;
        if (depth_ == 0) Prune();
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (e.removedAt == 0 && e.subscriber) ++n;
        return n;
    }
    void Clear() {
        for (auto& e : entries_) Remove(e);
        if (depth_ == 0) Prune();
    }

  private:
    struct Entry {
        Ref<Object> subscriber;
        Handler handler;
        int token;
        // 0 while subscribed; else the raise count when it was removed: raises started
        // later skip it, the ones running then still reach it.
        uint64_t removedAt = 0;
    };
    void Remove(Entry& e) {
        if (e.removedAt == 0) e.removedAt = raises_ + 1;
    }
    void Prune() {
        std::erase_if(entries_, [](const Entry& e) { return e.removedAt != 0 || !e.subscriber; });
    }
    std::vector<Entry> entries_;
    int next_ = 1;
    int depth_ = 0;
    uint64_t raises_ = 0;
};

}  // namespace engine
