#pragma once
// Objects and the handles game code holds on them.
//
// Every GameObject and Component is an engine::Object owned by its context. Game code never
// owns one: it holds a Ref<T>, a weak handle that reads as null once the object has been
// destroyed (at the end of the frame in which Destroy was called, or when its context dies).
// A Ref is safe to keep anywhere, even past its context: the life record it points at is
// shared and outlives the object.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Context;
class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
    uint64_t serial = 0;  // unique per context, creation order
};

class Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Context& GetContext() const { return *context_; }
    // Unique within the context, increasing with creation order.
    uint64_t Serial() const { return life_->serial; }
    // True once Destroy was called on this object (or an ancestor); it is still usable until
    // the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

  private:
    friend class Context;
    friend class GameObject;
    Context* context_;
    std::shared_ptr<ObjectLife> life_;
    bool destroyPending_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit from a live object is the common case
        if (object) {
            ptr_ = object;
            life_ = static_cast<const Object*>(object)->Life();
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(other.Get() ? other.LifeRecord() : nullptr) {}

    T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::shared_ptr<ObjectLife>& LifeRecord() const { return life_; }

    // Downcast that reads null when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
