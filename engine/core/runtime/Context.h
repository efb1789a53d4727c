#pragma once
// The engine context: everything one running game client holds.
//
// Scenes and objects, time, the random generator, preferences, input, physics, navigation,
// installed services, the log and trace, and the per-context slots behind every
// static-looking singleton. A process may hold several contexts (one per simulated client);
// whoever steps a context makes it current for the duration (ContextScope), and engine
// calls made by game code act on the current context. Nothing mutable lives outside one.
//
// One frame (StepFrame), in order:
//   1. systems' FrameStart (input sampled)
//   2. pending Starts
//   3. services' Dispatch (room events, backend replies, host callbacks, downloads)
//   4. pending Starts (objects created by step 3)
//   5. FixedUpdate x n (fixed step), each followed by the systems' FixedStep (physics)
//   6. Update; routines resumed; delayed and repeated calls due; systems' AfterUpdate
//      (animators, navigation agents)
//   7. LateUpdate
//   8. services' Flush (state mirrors, outgoing frames)
//   9. end-of-frame destroys
//  10. a requested scene load or an allowed activation
//  11. systems' EndOfFrame (preferences saved when changed)
//
// Cost: each pass walks only the components whose type overrides its callback (lists in
// creation order, kept on add and destroy; a destroyed entry leaves a hole that the end of
// the frame closes once holes make up a quarter of a list). Destroys touch only what was
// destroyed: objects sit in a list by slot, and dying ones are taken out by slot. Delayed
// calls and routines live in the Scheduler, scene loading in the SceneLoader.
//
// A destroy walk takes the object's whole subtree, runs OnDisable and OnDestroy, and walks
// again for whatever those callbacks created or re-parented under a dying object, until
// nothing new appears; all of it is then freed together, and a dying object is unlinked from a
// parent that survives. Nothing can keep a pointer to a freed parent.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/base/Trace.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Routine.h"
#include "engine/core/runtime/RoutineState.h"
#include "engine/core/runtime/Scheduler.h"
#include "engine/core/runtime/Service.h"
#include "engine/core/runtime/Time.h"
#include "engine/core/scenes/Content.h"
#include "engine/core/scenes/Scene.h"
#include "engine/core/scenes/SceneLoader.h"
#include "engine/core/scenes/TemplatePrototype.h"

namespace engine {

class Context;

// A per-context subsystem with hooks into the frame (physics world, navigation, animators,
// audio, input, preferences). Created on first use with Context::GetSystem<T>().
class System {
  public:
    virtual ~System() = default;
    virtual void FrameStart(Context&) {}
    virtual void FixedStep(Context&, float /*dt*/) {}
    virtual void AfterUpdate(Context&, float /*dt*/) {}
    virtual void AfterLateUpdate(Context&) {}
    virtual void EndOfFrame(Context&) {}
    virtual void Shutdown(Context&) {}
    // Lower runs first within a stage.
    virtual int Order() const { return 0; }
    // An object is about to be destroyed (its components are still intact).
    virtual void OnObjectDestroying(Context&, GameObject&) {}
};

struct ContextOptions {
    uint64_t seed = 1;
    // Label of this client in the trace and log ("0", "1", ...).
    std::string label = "0";
    // Content folder (scenes, templates, text assets).
    std::string contentDir = BR_CONTENT_DIR;
    // Shared, already loaded content; when null the context loads contentDir itself.
    std::shared_ptr<const ContentLibrary> content;
    float fixedDeltaTime = 0.02f;
    float frameTime = 1.0f / 30.0f;
};

class Context {
  public:
    Context(const TypeRegistry& registry, ContextOptions options = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context engine calls act on; aborts with a message when none is current.
    static Context& Current();
    static Context* CurrentOrNull();
    uint64_t AllocateSerial() { return nextSerial_++; }

    const TypeRegistry& Registry() const { return registry_; }
    const ContentLibrary& Content() const { return *content_; }
    const ContextOptions& Options() const { return options_; }
    const std::string& Label() const { return options_.label; }
    Logger& Log() { return logger_; }
    TraceWriter& Trace() { return trace_; }
    RandomGenerator& Random() { return random_; }
    TimeState& Time() { return time_; }
    const TimeState& Time() const { return time_; }

    // --- The frame ---------------------------------------------------------------------------
    // Runs one frame of `frameTime` seconds (the option's default when not given).
    void StepFrame(std::optional<float> frameTime = std::nullopt);
    void StepFrames(int count) {
        for (int i = 0; i < count; ++i) StepFrame();
    }
    // Steps until the condition holds or maxFrames pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames);
    int FrameCount() const { return time_.frameCount; }
    // Which step of the frame is running (for asserting order in tests).
    enum class Phase {
        Idle,
        FrameStart,
        Starts,
        Dispatch,
        Fixed,
        Update,
        Late,
        Flush,
        Destroy,
        SceneLoad,
        End
    };
    Phase CurrentPhase() const { return phase_; }

    // --- Objects -----------------------------------------------------------------------------
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates a copy of a template. `beforeAwake` runs after fields are set and before any
    // Awake/OnEnable (network ids and owners are set there). Null when the path is unknown
    // (logged).
    GameObject* Instantiate(const Template& templ, std::optional<Vector3> position = std::nullopt,
                            std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr,
                            const std::function<void(GameObject&)>& beforeAwake = {});
    GameObject* Instantiate(std::string_view templatePath, std::optional<Vector3> position = std::nullopt,
                            std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr,
                            const std::function<void(GameObject&)>& beforeAwake = {}) {
        return Instantiate(Template{std::string(templatePath)}, position, rotation, parent, beforeAwake);
    }
    // Destroys at the end of this frame (or after `delaySeconds` of scaled time). The object
    // stays usable until then; destroying twice is harmless.
    void Destroy(Object& object, float delaySeconds = 0);
    void Destroy(Object* object, float delaySeconds = 0) {
        if (object) Destroy(*object, delaySeconds);
    }
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Active objects only, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : lists_[detail::kAllComponents].items)
            if (c && !c->IsDestroyPending())
                if (auto* p = dynamic_cast<T*>(c))
                    if (includeInactive || c->gameObject().activeInHierarchy()) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : lists_[detail::kAllComponents].items)
            if (c && !c->IsDestroyPending())
                if (auto* p = dynamic_cast<T*>(c))
                    if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(p);
        return out;
    }
    // Every live root object (scene and kept ones), in creation order.
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size() - objectHoles_; }

    // --- Scenes ------------------------------------------------------------------------------
    // Synchronous load: takes effect at the scene-load step of this frame; the old scene runs
    // until then. Cancels a held asynchronous load. False (logged) for an unknown scene.
    bool LoadScene(std::string_view name) { return scenes_.LoadScene(name); }
    bool LoadScene(int buildIndex) { return scenes_.LoadScene(buildIndex); }
    // Asynchronous load; null (logged) for an unknown scene.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name) {
        return scenes_.LoadSceneAsync(name);
    }
    const Scene& ActiveScene() const { return scenes_.ActiveScene(); }
    // What went wrong building the active scene from its content (file and field named), empty
    // when it built cleanly. The scene is then incomplete; the host treats it as a failed run.
    const std::string& SceneError() const { return scenes_.SceneError(); }
    // True when a scene activation will take place at this frame's or the next frame's
    // scene-load step: a synchronous load is requested, or an asynchronous one may activate.
    // The room service holds incoming events meanwhile, so nothing a peer sends lands in the
    // scene that is about to be torn down.
    bool SceneActivationPending() const { return scenes_.ActivationPending(); }
    // Builds the scene at once, outside the frame (the host uses it for the first scene).
    // Asked for inside a frame or while objects are being built, it acts as LoadScene.
    bool LoadSceneNow(std::string_view name) { return scenes_.LoadSceneNow(name); }

    // --- Services and systems ------------------------------------------------------------------
    Service& Install(std::unique_ptr<Service> service);
    template <class T>
    T* FindService() const {
        for (auto& s : services_)
            if (auto* p = dynamic_cast<T*>(s.get())) return p;
        return nullptr;
    }
    template <class T>
    T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // A per-context value of type T, default-constructed on first use (the storage behind
    // static Instance fields and other process-wide-looking state).
    template <class T>
    T& Slot() {
        auto& entry = slots_[std::type_index(typeid(T))];
        if (!entry) entry = std::make_shared<T>();
        return *static_cast<T*>(entry.get());
    }

    // --- Used by the component layer -----------------------------------------------------------
    void ScheduleInvoke(Component& owner, std::string_view method, float delay, float repeat) {
        scheduler_.ScheduleInvoke(owner, method, delay, repeat);
    }
    void CancelInvokes(const Component& owner, std::string_view method) {  // empty name: all
        scheduler_.CancelInvokes(owner, method);
    }
    bool IsInvoking(const Component& owner, std::string_view method) const {
        return scheduler_.IsInvoking(owner, method);
    }
    RoutineHandle StartRoutine(Component& owner, Routine routine, std::string name) {
        return scheduler_.StartRoutine(owner, std::move(routine), std::move(name));
    }
    void StopRoutine(const RoutineHandle& handle) { scheduler_.StopRoutine(handle); }
    void StopRoutines(const Component& owner, std::string_view name) {  // empty name: all
        scheduler_.StopRoutines(owner, name);
    }
    // Calls a registered method on one component; false when it has none that fits.
    bool CallMethod(Component& component, std::string_view method, std::span<const Value> args,
                    bool convertNumbers);
    // Calls the method a caller resolved before (its handle): no lookup by name. False when
    // the component is not of the method's class or an argument does not fit.
    bool CallMethod(Component& component, const MethodInfo& method, std::span<const Value> args,
                    bool convertNumbers);
    void NotifyActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void NotifyEnabledChanged(Component& component);
    void OnComponentAttached(Component& component);

    // Applies one content object tree (scene or template) under `parent`; returns its roots.
    // Errors name the file and field; on error nothing of the tree remains.
    std::vector<GameObject*> BuildObjects(const ContentFile& file, Transform* parent,
                                          const std::function<void(GameObject&)>& beforeAwake,
                                          std::string* error);

  private:
    friend class SceneLoader;

    // Components in creation order; null where one was destroyed (see the header comment).
    struct ComponentList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    template <class Fn>
    void ForEachListed(detail::ComponentList list, Fn&& fn) {
        // Components added during the pass are not called this time (they have not started).
        const size_t count = lists_[list].items.size();
        for (size_t i = 0; i < count; ++i)
            if (Component* c = lists_[list].items[i]) fn(*c);
    }
    template <class Fn>
    void ForEachLiveComponent(detail::ComponentList list, Fn&& fn) {
        ForEachListed(list, [&](Component& c) {
            if (c.started_ && c.enabled_ && !c.IsDestroyPending() && c.gameObject_->activeInHierarchy())
                fn(c);
        });
    }
    void ListComponent(Component& component);
    void UnlistComponent(Component& component);
    GameObject& AddObject(std::unique_ptr<GameObject> object);

    void AddSystem(std::type_index type, std::unique_ptr<System> system);
    void RunPendingStarts();
    void RunFixedUpdates(float frameDelta);
    void RunTimedDestroys();
    void RunDestroys();
    void ForgetDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void AwakeAndEnable(GameObject& object);
    // Awake (once), OnEnable and a queued Start for the object's components; false when one of
    // them deactivated the object on the way.
    bool ActivateComponents(GameObject& object);
    GameObject* BuildObject(const nlohmann::json& j, Transform* parent, LoadContext& lc,
                            const std::string& prefix, std::vector<GameObject*>& created,
                            std::map<std::string, GameObject*>& byPath, std::string& error, int depth);
    // Builds a compiled template's objects under `parent` (not yet awoken); null and `error`
    // set when a field or reference fails.
    GameObject* BuildPrototype(const TemplatePrototype& proto, const std::string& file, Transform* parent,
                               std::vector<GameObject*>& created, std::string& error);
    // Removes the objects of a tree that failed to build; none of them has been awoken.
    void DiscardBuilt(const std::vector<GameObject*>& created, Transform* parent);
    void ApplyObjectHeader(GameObject& go, const nlohmann::json& j, LoadContext& lc, std::string& error);
    void ApplyComponents(GameObject& go, const nlohmann::json& list, LoadContext& lc, bool overrideExisting,
                         std::string& error);
    void SendEnableRecursive(GameObject& object, bool active);
    void CompactLists();
    const std::vector<System*>& OrderedSystems() const { return systemOrder_; }

    const TypeRegistry& registry_;
    ContextOptions options_;
    std::shared_ptr<const ContentLibrary> content_;
    Logger logger_;
    TraceWriter trace_;
    RandomGenerator random_;
    TimeState time_;
    Phase phase_ = Phase::Idle;
    uint64_t nextSerial_ = 1;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where destroyed
    size_t objectHoles_ = 0;
    // Objects and components of the destroy walk running now, freed when it ends.
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::array<ComponentList, detail::kComponentListCount> lists_;
    std::vector<Component*> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    // Objects marked by an ancestor's Destroy; one moved out of the dying tree still goes.
    std::vector<Ref<GameObject>> markedForDestroy_;
    struct TimedDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    Scheduler scheduler_{*this};
    SceneLoader scenes_{*this};

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
    bool shuttingDown_ = false;
    int buildDepth_ = 0;  // BuildObjects calls running (nested by Awake code that instantiates)
};

// Makes a context current for a scope; restores the previous one after.
class ContextScope {
  public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    Context* previous_;
};

// Storage of a static-looking singleton field: `static Ref<X>& Instance()` returns
// InstanceSlot<X>() so that every context has its own.
template <class T>
Ref<T>& InstanceSlot() {
    struct Holder {
        Ref<T> ref;
    };
    return Context::Current().Slot<Holder>().ref;
}

// Shorthands acting on the current context.
inline GameObject* Instantiate(const Template& t, std::optional<Vector3> p = std::nullopt,
                               std::optional<Quaternion> r = std::nullopt, Transform* parent = nullptr) {
    return Context::Current().Instantiate(t, p, r, parent);
}
inline void Destroy(Object* object, float delay = 0) {
    Context::Current().Destroy(object, delay);
}
inline void Destroy(Object& object, float delay = 0) {
    Context::Current().Destroy(object, delay);
}

}  // namespace engine
