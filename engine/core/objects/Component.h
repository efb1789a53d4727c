#pragma once
// The base of every component: the callbacks the engine calls, and the services a component
// uses on itself (delayed calls, routines, messages).
//
// Callback order for one component: Awake once at creation (or at the first activation of an
// object created inactive), OnEnable whenever it becomes enabled and active in the hierarchy,
// Start once before its first FixedUpdate/Update/LateUpdate, then the frame callbacks while
// enabled and active, OnDisable when it stops being so, OnDestroy when destroyed. Frame
// callbacks run in creation order over the whole context.
//
// Which frame callbacks a type overrides is read from the type when the component is added
// (detail::CallbackMaskOf), so each pass of the frame walks only the components that have
// its callback; likewise which contact callbacks it overrides (detail::ContactMaskOf), so the
// physics step calls only the components that hear contacts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/core/reflection/Value.h"
#include "engine/core/runtime/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Scene;

namespace detail {
// The context's component lists: every component, and those overriding one frame callback.
enum ComponentList : uint8_t {
    kAllComponents,
    kFixedUpdaters,
    kUpdaters,
    kLateUpdaters,
    kSceneLoadedReceivers,
    kComponentListCount
};
template <class T>
constexpr uint8_t CallbackMaskOf();
// Bits of Component::contactCallbacks().
enum ContactCallback : uint8_t {
    kHearsTriggerEnter = 1,
    kHearsTriggerStay = 2,
    kHearsTriggerExit = 4,
    kHearsCollisionEnter = 8,
    kHearsAllContacts = 15
};
template <class T>
constexpr uint8_t ContactMaskOf();
}  // namespace detail

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // Behaviour enable flag (components that have none keep it true).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // The contact callbacks this component's type overrides (detail::ContactCallback bits).
    uint8_t contactCallbacks() const { return contactCallbacks_; }

    // --- Callbacks -------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnSceneLoaded(const Scene&) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnDestroy() {}

    // --- Delayed and repeated calls by method name (zero-argument registered methods) ------
    // Several pending calls of one name run independently. They survive deactivation and
    // disabling, and end with the component or on cancel.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // --- Routines -----------------------------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    // Starts the registered routine method of that name (no argument or one).
    RoutineHandle StartRoutine(std::string_view method);
    RoutineHandle StartRoutine(std::string_view method, const Value& argument);
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // --- Engine messages (to every component of this object that has the method) ----------
    void SendMessage(std::string_view method) const;
    void SendMessage(std::string_view method, const Value& argument) const;

    // --- Shorthands forwarding to the object ----------------------------------------------
    template <class T>
    T* GetComponent() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

  private:
    friend class Context;
    friend class GameObject;
    friend class SceneLoader;
    GameObject* gameObject_ = nullptr;
    // Bit i set: listed in the context's list i (bit 0, every component, is always set).
    uint8_t callbacks_ = 1;
    uint8_t contactCallbacks_ = detail::kHearsAllContacts;
    std::array<uint32_t, detail::kComponentListCount> listSlots_{};
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableNotified_ = false;  // OnEnable sent and OnDisable not yet
};

namespace detail {
// A type overrides a callback when the member it names is not Component's own; the member
// pointer's class tells, whichever base in between declared the override.
template <class T>
constexpr uint8_t CallbackMaskOf() {
    uint8_t mask = 1u << kAllComponents;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= 1u << kFixedUpdaters;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= 1u << kUpdaters;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= 1u << kLateUpdaters;
    if constexpr (!std::is_same_v<decltype(&T::OnSceneLoaded), void (Component::*)(const Scene&)>)
        mask |= 1u << kSceneLoadedReceivers;
    return mask;
}
template <class T>
constexpr uint8_t ContactMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        mask |= kHearsTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        mask |= kHearsTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        mask |= kHearsTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        mask |= kHearsCollisionEnter;
    return mask;
}
}  // namespace detail

}  // namespace engine
