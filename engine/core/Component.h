#pragma once
// The base of every component: the callbacks the engine calls, and the services a component
// uses on itself (delayed calls, routines, messages).
//
// Callback order for one component: Awake once at creation (or at the first activation of an
// object created inactive), OnEnable whenever it becomes enabled and active in the hierarchy,
// Start once before its first FixedUpdate/Update/LateUpdate, then the frame callbacks while
// enabled and active, OnDisable when it stops being so, OnDestroy when destroyed. Frame
// callbacks run in creation order over the whole context.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Scene;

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
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableNotified_ = false;  // OnEnable sent and OnDisable not yet
};

}  // namespace engine
