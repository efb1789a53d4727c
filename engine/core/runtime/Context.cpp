#include "engine/core/runtime/Context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// The one piece of process state: which context the running code acts on. Thread-local so
// that contexts stepped on different threads (a server test beside a client) stay apart.
thread_local Context* currentContext = nullptr;
}  // namespace

// --- Object ------------------------------------------------------------------------------------

Object::Object() : context_(&Context::Current()), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
    life_->serial = context_->AllocateSerial();
}

Object::~Object() {
    if (life_) life_->object = nullptr;
}

// --- Context ----------------------------------------------------------------------------------

Context& Context::Current() {
    if (!currentContext) {
        std::fprintf(stderr, "engine: no current context (an engine call outside a ContextScope)\n");
        std::abort();
    }
    return *currentContext;
}

Context* Context::CurrentOrNull() {
    return currentContext;
}

ContextScope::ContextScope(Context& context) : previous_(currentContext) {
    currentContext = &context;
}
ContextScope::~ContextScope() {
    currentContext = previous_;
}

Context::Context(const TypeRegistry& registry, ContextOptions options)
    : registry_(registry), options_(std::move(options)), random_(options_.seed) {
    time_.fixedDeltaTime = options_.fixedDeltaTime;
    trace_.Bind(options_.label, &time_.clock);
    content_ = options_.content;
    if (!content_) {
        std::string error;
        content_ = ContentLibrary::LoadFolder(options_.contentDir, &error);
        if (!content_) {
            ContextScope scope(*this);
            LogError("content: " + error);
            content_ = std::make_shared<ContentLibrary>();
        }
    }
}

Context::~Context() {
    ContextScope scope(*this);
    shuttingDown_ = true;
    for (auto& s : services_) s->Shutdown(*this);
    // Objects go first, while systems still exist (colliders leave the physics world).
    for (auto& o : objects_)
        if (o && !o->IsDestroyPending() && !o->transform().parent()) Destroy(*o);
    RunDestroys();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Shutdown(*this);
    // Routines still waiting are freed here, with the locals their frames hold.
    scheduler_.Clear();
    objects_.clear();
    services_.clear();
    systems_.clear();
    slots_.clear();
}

// --- Services and systems ----------------------------------------------------------------------

Service& Context::Install(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *services_.back();
}

void Context::AddSystem(std::type_index type, std::unique_ptr<System> system) {
    systemOrder_.push_back(system.get());
    systems_[type] = std::move(system);
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](System* a, System* b) { return a->Order() < b->Order(); });
}

// --- Component lists ----------------------------------------------------------------------------

void Context::ListComponent(Component& c) {
    for (uint8_t list = 0; list < detail::kComponentListCount; ++list) {
        if (!(c.callbacks_ & (1u << list))) continue;
        auto& items = lists_[list].items;
        c.listSlots_[list] = static_cast<uint32_t>(items.size());
        items.push_back(&c);
    }
}

void Context::UnlistComponent(Component& c) {
    for (uint8_t list = 0; list < detail::kComponentListCount; ++list) {
        if (!(c.callbacks_ & (1u << list))) continue;
        ComponentList& l = lists_[list];
        const uint32_t slot = c.listSlots_[list];
        if (slot < l.items.size() && l.items[slot] == &c) {
            l.items[slot] = nullptr;
            ++l.holes;
        }
    }
    c.callbacks_ = 0;
    if (c.startQueued_) {
        c.startQueued_ = false;
        for (auto& p : pendingStarts_)
            if (p == &c) p = nullptr;
    }
}

void Context::CompactLists() {
    // Closing holes moves entries, so it never runs inside a pass: only here, at the end of the
    // frame, and only once the holes are worth a walk.
    for (uint8_t list = 0; list < detail::kComponentListCount; ++list) {
        ComponentList& l = lists_[list];
        if (l.holes == 0 || l.holes * 4 < l.items.size()) continue;
        size_t out = 0;
        for (Component* c : l.items)
            if (c) {
                c->listSlots_[list] = static_cast<uint32_t>(out);
                l.items[out++] = c;
            }
        l.items.resize(out);
        l.holes = 0;
    }
    if (objectHoles_ > 0 && objectHoles_ * 4 >= objects_.size()) {
        size_t out = 0;
        for (auto& o : objects_)
            if (o) {
                o->objectSlot_ = static_cast<uint32_t>(out);
                objects_[out++] = std::move(o);
            }
        objects_.resize(out);
        objectHoles_ = 0;
    }
}

GameObject& Context::AddObject(std::unique_ptr<GameObject> object) {
    object->objectSlot_ = static_cast<uint32_t>(objects_.size());
    object->sceneHandle_ = scenes_.ActiveScene().handle;
    objects_.push_back(std::move(object));
    return *objects_.back();
}

// --- The frame ----------------------------------------------------------------------------------

void Context::StepFrame(std::optional<float> frameTime) {
    ContextScope scope(*this);
    float dt = frameTime.value_or(options_.frameTime);
    if (!(dt > 0.0f)) dt = options_.frameTime;

    // Advance the clocks: time reads the start of this frame.
    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledClock += dt;
    time_.clock += static_cast<double>(dt) * time_.timeScale;
    time_.time = static_cast<float>(time_.clock);
    time_.unscaledTime = static_cast<float>(time_.unscaledClock);
    time_.smoothDeltaTime = time_.frameCount == 1
                                ? time_.deltaTime
                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;

    // Systems are walked by index: one may be created by another's hook.
    phase_ = Phase::FrameStart;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStart(*this);

    phase_ = Phase::Starts;
    RunPendingStarts();

    phase_ = Phase::Dispatch;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Dispatch(*this);

    phase_ = Phase::Starts;
    RunPendingStarts();

    phase_ = Phase::Fixed;
    RunFixedUpdates(dt);

    phase_ = Phase::Update;
    ForEachLiveComponent(detail::kUpdaters, [](Component& c) { c.Update(); });
    scheduler_.ResumeRoutines();
    scheduler_.RunDueInvokes();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterUpdate(*this, time_.deltaTime);

    phase_ = Phase::Late;
    ForEachLiveComponent(detail::kLateUpdaters, [](Component& c) { c.LateUpdate(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterLateUpdate(*this);

    phase_ = Phase::Flush;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Flush(*this);

    phase_ = Phase::Destroy;
    RunTimedDestroys();
    RunDestroys();

    phase_ = Phase::SceneLoad;
    scenes_.RunSceneLoad();

    phase_ = Phase::End;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndOfFrame(*this);
    CompactLists();
    phase_ = Phase::Idle;
}

bool Context::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        {
            ContextScope scope(*this);
            if (condition()) return true;
        }
        StepFrame();
    }
    ContextScope scope(*this);
    return condition();
}

void Context::RunFixedUpdates(float frameDelta) {
    (void)frameDelta;
    if (time_.timeScale <= 0.0f) return;
    float savedDelta = time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // Catch up on the scaled clock; at most a few steps per frame so a long stall does not
    // spiral.
    int steps = 0;
    while (time_.fixedClock + step <= time_.clock + 1e-9 && steps < 8) {
        time_.fixedClock += step;
        ++steps;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        ForEachLiveComponent(detail::kFixedUpdaters, [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < systemOrder_.size(); ++i)
            systemOrder_[i]->FixedStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    if (steps == 8) time_.fixedClock = time_.clock;
    time_.deltaTime = savedDelta;
}

void Context::RunPendingStarts() {
    // Starts may create objects whose Starts also run in this pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->IsDestroyPending() || !c->enabled_ || !c->gameObject_->activeInHierarchy())
            continue;
        c->started_ = true;
        c->Start();
    }
    pendingStarts_.clear();
}

// --- Objects ------------------------------------------------------------------------------------

GameObject& Context::CreateGameObject(std::string name, Transform* parent) {
    ContextScope scope(*this);
    GameObject& go = AddObject(std::make_unique<GameObject>(std::move(name)));
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

void Context::OnComponentAttached(Component& c) {
    ListComponent(c);
    GameObject& go = *c.gameObject_;
    if (go.destroyPending_) {
        // Added to an object on its way out (from OnDestroy, say): it goes with the object
        // without ever waking.
        c.destroyPending_ = true;
        return;
    }
    if (go.constructing_ || !go.activeInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && go.activeInHierarchy() && !c.IsDestroyPending() && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

void Context::AwakeAndEnable(GameObject& go) {
    go.constructing_ = false;
    if (go.activeInHierarchy()) ActivateComponents(go);
}

bool Context::ActivateComponents(GameObject& go) {
    // Index loop: Awake may add components; it may also deactivate the object.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (c->IsDestroyPending()) continue;
        // An earlier component's OnEnable may have deactivated the object: the rest wait
        // for the next activation, Awake included.
        if (!go.activeInHierarchy()) return false;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!go.activeInHierarchy()) return false;
        if (c->enabled_ && !c->enableNotified_) {
            c->enableNotified_ = true;
            c->OnEnable();
        }
        if (!c->started_ && !c->startQueued_ && c->enabled_) {
            c->startQueued_ = true;
            pendingStarts_.push_back(c);
        }
    }
    return true;
}

void Context::NotifyActiveChanged(GameObject& go, bool wasActive) {
    bool nowActive = go.activeInHierarchy();
    if (wasActive == nowActive || go.constructing_) return;
    SendEnableRecursive(go, nowActive);
}

void Context::SendEnableRecursive(GameObject& go, bool active) {
    if (active) {
        if (!go.activeSelf_ || !ActivateComponents(go)) return;
    } else {
        for (size_t i = 0; i < go.components_.size(); ++i) {
            // An OnDisable that re-activated the object has already re-enabled what it
            // disabled; the rest stay enabled.
            if (go.activeInHierarchy()) return;
            Component* c = go.components_[i].get();
            StopRoutines(*c, {});
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
        }
        if (go.activeInHierarchy()) return;
    }
    // Children whose own flag is off do not change. A copy: callbacks may re-parent.
    std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) SendEnableRecursive(child->gameObject(), active);
}

void Context::NotifyEnabledChanged(Component& c) {
    GameObject& go = *c.gameObject_;
    if (go.constructing_ || !go.activeInHierarchy() || !c.awoken_) return;
    if (c.enabled_ && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
    } else if (!c.enabled_ && c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
}

void Context::Destroy(Object& object, float delaySeconds) {
    if (object.destroyPending_) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back(TimedDestroy{Ref<Object>(&object), time_.clock + delaySeconds});
        return;
    }
    if (dynamic_cast<Transform*>(&object)) {
        LogWarning("Destroy: a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    object.destroyPending_ = true;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // The whole subtree goes with it.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroyPending_ = true;
            for (auto& c : g->components_) c->destroyPending_ = true;
            if (g != go) markedForDestroy_.emplace_back(g);
            for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
        }
    }
    pendingDestroys_.push_back(Ref<Object>(&object));
}

void Context::RunTimedDestroys() {
    if (timedDestroys_.empty()) return;
    const double now = time_.clock + 1e-6;
    // Destroy only marks, so the list does not change under the loop.
    for (auto& td : timedDestroys_)
        if (td.object && td.due <= now) Destroy(*td.object.Get());
    std::erase_if(timedDestroys_, [now](const TimedDestroy& td) { return !td.object || td.due <= now; });
}

void Context::RunDestroys() {
    while (!pendingDestroys_.empty()) {
        // OnDestroy may destroy more; the loop takes those too.
        for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
            Object* o = pendingDestroys_[i].Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
        pendingDestroys_.clear();
        // An object marked with its parent but moved out of the tree before the end of the
        // frame goes too, rather than lingering marked and unreachable.
        for (auto& r : markedForDestroy_)
            if (r) pendingDestroys_.push_back(Ref<Object>(r.Get()));
        markedForDestroy_.clear();
    }
    ForgetDestroyed();
}

void Context::ForgetDestroyed() {
    // Routines hold Refs to their owners, which now read null. Delayed calls of dead owners
    // are dropped when they come up.
    if (deadObjects_.empty()) return;
    scheduler_.StopRoutinesOfDestroyedOwners();
    deadObjects_.clear();
}

void Context::DestroyComponentNow(Component& c) {
    GameObject& go = *c.gameObject_;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    StopRoutines(c, {});
    CancelInvokes(c, {});
    UnlistComponent(c);
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& u) { return u.get() == &c; });
    if (it != go.components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        go.components_.erase(it);
        Transform::AdvanceStructureVersion();
        owned->life_->object = nullptr;
    }
}

void Context::DestroyNow(GameObject& root) {
    if (root.life_->object == nullptr || root.dying_) return;
    // Depth first, each object's children in order, skipping objects already taken.
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> stack;
    auto take = [&](GameObject& top) {
        stack.push_back(&top);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (!g->dying_) {
                g->dying_ = true;
                g->destroyPending_ = true;
                for (auto& c : g->components_) c->destroyPending_ = true;
                doomed.push_back(g);
            }
            auto& ch = g->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                if (!(*it)->gameObject().dying_) stack.push_back(&(*it)->gameObject());
        }
    };
    take(root);
    // Callbacks may create objects under a dying one or move objects there: walk again until
    // nothing new appears, so that all of it goes together.
    constexpr int kMaxRounds = 8;
    size_t done = 0;
    for (int round = 0; done < doomed.size(); ++round) {
        const size_t end = doomed.size();
        if (round == kMaxRounds) {
            LogError("Destroy: objects keep being created under \"" + root.name() +
                     "\" while it is destroyed; the rest go without callbacks");
            break;
        }
        for (size_t k = done; k < end; ++k) {
            GameObject* g = doomed[k];
            for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnObjectDestroying(*this, *g);
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c->enableNotified_) {
                    c->enableNotified_ = false;
                    c->OnDisable();
                }
            }
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c->awoken_) c->OnDestroy();
            }
        }
        done = end;
        for (size_t k = 0; k < end; ++k)
            for (Transform* child : doomed[k]->transform().children())
                if (!child->gameObject().dying_) take(child->gameObject());
    }
    // Dead from here on: out of every list, Refs read null, unlinked from surviving parents;
    // freed together once the destroy step ends.
    for (GameObject* g : doomed) {
        for (auto& cu : g->components_) {
            UnlistComponent(*cu);
            cu->life_->object = nullptr;
        }
        g->life_->object = nullptr;
    }
    for (GameObject* g : doomed) {
        Transform& t = g->transform();
        // A parent of this batch is dead by now and freed with it; any other (a survivor, or an
        // object whose own destroy walk is still running its callbacks) drops the child.
        if (t.parent_ && t.parent_->gameObject().life_->object) std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
        t.children_.clear();
        Transform::AdvanceStructureVersion();
        const uint32_t slot = g->objectSlot_;
        if (slot < objects_.size() && objects_[slot].get() == g) {
            deadObjects_.push_back(std::move(objects_[slot]));
            ++objectHoles_;
        }
    }
}

void Context::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = -1;
        for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
}

GameObject* Context::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Context::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Context::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Context::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// --- Named calls ----------------------------------------------------------------------------------

bool Context::CallMethod(Component& component, std::string_view method, std::span<const Value> args,
                         bool convertNumbers) {
    const MethodInfo* m = registry_.FindCallable(component, method, args, convertNumbers);
    if (!m) return false;
    if (m->returnsRoutine) {
        Routine r;
        if (!m->invoke(component, args, convertNumbers, &r)) return false;
        StartRoutine(component, std::move(r), std::string(method));
        return true;
    }
    return m->invoke(component, args, convertNumbers, nullptr);
}

bool Context::CallMethod(Component& component, const MethodInfo& method, std::span<const Value> args,
                         bool convertNumbers) {
    if (!method.accepts(component)) return false;
    if (method.returnsRoutine) {
        Routine r;
        if (!method.invoke(component, args, convertNumbers, &r)) return false;
        StartRoutine(component, std::move(r), method.name);
        return true;
    }
    return method.invoke(component, args, convertNumbers, nullptr);
}

}  // namespace engine
