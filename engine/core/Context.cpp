/*
 * Runs one engine context: its frame loop, object lifetimes, delayed calls, routines and scene
 * changes. StepFrame advances the clocks and then goes through fixed phases, from system frame
 * starts over the updates to destruction and scene load. Callbacks mostly leave requests in lists
 * (starts, destroys, delayed calls, a scene name), and a set phase carries them out, so objects
 * are not freed under a running loop. An object is dead once the pointer in its life record is
 * null, which happens before its memory goes. ContextScope chooses the context that engine calls
 * on this thread act on.
 */
#include "engine/core/Context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// The one piece of process state: which context the running code acts on. Thread-local so
// that contexts stepped on different threads (a server test beside a client) stay apart.
thread_local Context* currentContext = nullptr;

// Destroys a routine's frame (its locals go with it) and marks it finished.
void FreeRoutine(detail::RoutineState& st) {
    if (st.handle) {
        // The frame's promise holds a reference to st, so the caller must hold another one or st
        // would go away here while still in use. Emptying the handle afterwards makes a second
        // call harmless.
        st.handle.promise().state.reset();
        st.handle.destroy();
        st.handle = {};
    }
    st.finished = true;
}
}  // namespace

// --- Object ------------------------------------------------------------------------------------

Object::Object() : context_(&Context::Current()), life_(std::make_shared<ObjectLife>()) {
    // An object can be built only under a current context, as Current aborts without one.
    life_->object = this;
    life_->serial = context_->AllocateSerial();
}

Object::~Object() {
    // Shared holders may keep the record longer than the object lives; the null pointer tells them
    // it is gone.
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

// Scopes nest: the destructor puts back whatever was current before, so they must end in the
// reverse order of their creation.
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
            // An empty library keeps content_ non-null, so later lookups simply find nothing.
            content_ = std::make_shared<ContentLibrary>();
        }
    }
}

// Services shut down first, then the root objects go with their subtrees, then the systems shut
// down, and routine frames and containers come last. OnDestroy callbacks thus run while services
// and systems are still allocated, though the services have already had their Shutdown.
Context::~Context() {
    ContextScope scope(*this);
    shuttingDown_ = true;
    for (auto& s : services_) s->Shutdown(*this);
    // Objects go first, while systems still exist (colliders leave the physics world).
    for (auto& o : objects_)
        if (o && !o->IsDestroyPending() && !o->transform().parent()) Destroy(*o);
    RunDestroys();
    for (System* s : OrderedSystems()) s->Shutdown(*this);
    // A frame holds its own state (and the state its frame), so only destroying the frame
    // frees either; routines still waiting go here.
    for (auto& st : routines_) FreeRoutine(*st);
    routines_.clear();
    invokes_.clear();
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
    // The raw pointer is taken before the next line moves the owner into the map. The stable sort
    // keeps systems of equal Order in the order they were added.
    systemOrder_.push_back(system.get());
    systems_[type] = std::move(system);
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](System* a, System* b) { return a->Order() < b->Order(); });
}

std::vector<System*> Context::OrderedSystems() const {
    // Returned by value, so a callback that adds a system does not disturb a loop over the result.
    return systemOrder_;
}

// --- The frame ----------------------------------------------------------------------------------

void Context::StepFrame(std::optional<float> frameTime) {
    ContextScope scope(*this);
    float dt = frameTime.value_or(options_.frameTime);
    // Zero, negative and NaN frame times all fail this test and fall back to the configured one; a
    // test for dt <= 0 would let NaN through.
    if (!(dt > 0.0f)) dt = options_.frameTime;

    // Advance the clocks: time reads the start of this frame.
    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    // The clocks add up in double and the float times are copied from them, so rounding does not
    // pile up as it would in a float sum.
    time_.unscaledClock += dt;
    time_.clock += static_cast<double>(dt) * time_.timeScale;
    time_.time = static_cast<float>(time_.clock);
    time_.unscaledTime = static_cast<float>(time_.unscaledClock);
    // Moves a fifth of the way towards the new delta: from 0.02, a frame of 0.03 gives 0.022. The
    // first frame has no history and takes its delta whole.
    time_.smoothDeltaTime = time_.frameCount == 1
                                ? time_.deltaTime
                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;

    phase_ = Phase::FrameStart;
    for (System* s : OrderedSystems()) s->FrameStart(*this);

    phase_ = Phase::Starts;
    // Two passes run before the updates: this one for components queued since the last frame, the
    // one after Dispatch for those that services have just caused to be created.
    RunPendingStarts();

    phase_ = Phase::Dispatch;
    // The size is read anew on each turn and access is by index, so a Dispatch that installs a
    // service does not break the loop.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Dispatch(*this);

    phase_ = Phase::Starts;
    RunPendingStarts();

    phase_ = Phase::Fixed;
    RunFixedUpdates(dt);

    phase_ = Phase::Update;
    ForEachLiveComponent([](Component& c) { c.Update(); });
    // Routines resume after the Updates of the frame, and delayed calls follow them. Components
    // created in either get Start in the next frame's start passes.
    ResumeRoutines();
    RunDueInvokes();
    for (System* s : OrderedSystems()) s->AfterUpdate(*this, time_.deltaTime);

    phase_ = Phase::Late;
    ForEachLiveComponent([](Component& c) { c.LateUpdate(); });
    for (System* s : OrderedSystems()) s->AfterLateUpdate(*this);

    phase_ = Phase::Flush;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Flush(*this);

    phase_ = Phase::Destroy;
    // Destroy without a delay queues into pendingDestroys_ and leaves this list alone. The
    // tolerance absorbs rounding in the summed clock and must match the erase below, or an entry
    // could be dropped without being destroyed.
    for (auto& td : timedDestroys_)
        if (td.object && td.due <= time_.clock + 1e-6) Destroy(*td.object.Get());
    std::erase_if(timedDestroys_,
                  [this](const TimedDestroy& td) { return !td.object || td.due <= time_.clock + 1e-6; });
    RunDestroys();

    phase_ = Phase::SceneLoad;
    // Runs after the component passes of the frame, so tearing down the old scene does not free
    // objects that those passes still walk.
    RunSceneLoad();

    phase_ = Phase::End;
    for (System* s : OrderedSystems()) s->EndOfFrame(*this);
    CompactComponents();
    phase_ = Phase::Idle;
}

bool Context::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before each frame and once more after the last, so maxFrames = 0
    // tests it without stepping. It gets a scope of its own because StepFrame's ends with the
    // frame.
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
    // With time stopped the scaled clock stands still, so there is nothing to catch up on.
    if (time_.timeScale <= 0.0f) return;
    float savedDelta = time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // Catch up on the scaled clock; at most a few steps per frame so a long stall does not
    // spiral.
    int steps = 0;
    // What is left over waits for the next frame: with a step of 0.02, a first frame of 0.05 runs
    // two steps and leaves 0.01. The small tolerance keeps a step that is due from slipping a
    // frame through rounding.
    while (time_.fixedClock + step <= time_.clock + 1e-9 && steps < 8) {
        time_.fixedClock += step;
        ++steps;
        time_.inFixedStep = true;
        // Code reading deltaTime in a fixed step sees the fixed step length; the frame's own value
        // is put back after the loop.
        time_.deltaTime = time_.fixedDeltaTime;
        ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
        for (System* s : OrderedSystems()) s->FixedStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    // Reaching the cap drops the backlog: a frame of 1 s at a step of 0.02 runs 8 steps, or 0.16
    // s, and skips the other 0.84 s.
    if (steps == 8) time_.fixedClock = time_.clock;
    time_.deltaTime = savedDelta;
}

void Context::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    // Components created during the pass are not called this time (they have not started).
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Null slots belong to components destroyed since the last compaction. The flags are read
        // just before the call, so a component that an earlier callback disabled or marked for
        // destruction is left out of this pass.
        if (!c || !c->started_ || !c->enabled_ || c->IsDestroyPending()) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;
        fn(*c);
    }
}

void Context::RunPendingStarts() {
    // Starts may create objects whose Starts also run in this pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        // Cleared before the checks, so a component passed over now for being disabled or inactive
        // can be queued again when it is enabled or activated.
        c->startQueued_ = false;
        if (c->started_ || c->IsDestroyPending() || !c->enabled_ || !c->gameObject_->activeInHierarchy())
            continue;
        c->started_ = true;
        c->Start();
    }
    pendingStarts_.clear();
}

void Context::CompactComponents() {
    // Destruction leaves null slots in place of erasing, so index loops over components_ keep
    // their position. StepFrame closes the gaps here once its passes are over.
    std::erase(components_, nullptr);
}

// --- Objects ------------------------------------------------------------------------------------

GameObject& Context::CreateGameObject(std::string name, Transform* parent) {
    // Needed when called from outside a frame, because the Object constructor takes the current
    // context.
    ContextScope scope(*this);
    objects_.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject& go = *objects_.back();
    go.sceneHandle_ = activeScene_.handle;
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

void Context::OnComponentAttached(Component& c) {
    components_.push_back(&c);
    GameObject& go = *c.gameObject_;
    if (go.destroyPending_) {
        // Added to an object on its way out (from OnDestroy, say): it goes with the object
        // without ever waking.
        c.destroyPending_ = true;
        return;
    }
    // An object under construction or inactive sends nothing yet; AwakeAndEnable or a later
    // activation catches up on its components.
    if (go.constructing_ || !go.activeInHierarchy()) return;
    // Set before the call, so that an activation triggered from inside Awake does not wake the
    // component a second time.
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled, deactivated or destroyed its own component, or already brought
    // about OnEnable, so each condition is tested afresh.
    if (c.enabled_ && go.activeInHierarchy() && !c.IsDestroyPending() && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
    // A disabled component is queued as well; RunPendingStarts passes over it, and enabling it
    // later queues it again.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

void Context::AwakeAndEnable(GameObject& go) {
    // While constructing_ is set, attaching components and changing flags sends no callbacks.
    // Clearing it here, with the components in place, lets an Awake find its siblings.
    go.constructing_ = false;
    if (go.activeInHierarchy()) ActivateComponents(go);
}

// Wakes, enables and queues for Start the components of one object, in list order. False means a
// callback deactivated the object, and SendEnableRecursive then leaves the children alone.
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
    // wasActive is the state from before the change. Switching on an object below an inactive
    // parent leaves the effective state as it was, so nothing is sent.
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
            // The empty name stops all routines of the component, whether or not it is enabled.
            // Disabling a component alone goes through NotifyEnabledChanged, which stops none.
            StopRoutines(*c, {});
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
        }
        if (go.activeInHierarchy()) return;
    }
    // Children whose own flag is off do not change.
    std::vector<Transform*> children = go.transform().children();
    // The loop walks a copy, since the callbacks may reparent objects and change the live list.
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) SendEnableRecursive(child->gameObject(), active);
}

void Context::NotifyEnabledChanged(Component& c) {
    GameObject& go = *c.gameObject_;
    // A component that has not had Awake gets no callback here; the activation that wakes it reads
    // enabled_ itself. enableNotified_ below pairs the callbacks, so OnDisable follows an OnEnable
    // and is not sent twice.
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

// Marks and queues; callbacks and freeing follow in RunDestroys. A delayed request sets no mark,
// so an immediate Destroy can still overtake it, and the timed entry is then dropped when its Ref
// reads null.
void Context::Destroy(Object& object, float delaySeconds) {
    if (object.destroyPending_) return;
    if (delaySeconds > 0.0f) {
        // Due on the scaled clock, so a time scale of 0 holds the countdown.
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
            // The marks take the subtree out of updates and searches at once, although the
            // callbacks come later. Just the root is queued, since DestroyNow gathers the subtree
            // itself.
            for (auto& c : g->components_) c->destroyPending_ = true;
            for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
        }
    }
    pendingDestroys_.push_back(Ref<Object>(&object));
}

void Context::RunDestroys() {
    // OnDestroy may destroy more; the loop takes those too.
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        Object* o = pendingDestroys_[i].Get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(*go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
        // The sweep waits for the last entry. Whatever it appends lengthens the loop, and it runs
        // again at the new end until it finds nothing more.
        if (i + 1 == pendingDestroys_.size()) {
            // A child marked with its parent but moved out of the tree before the end of the
            // frame goes too, rather than lingering marked and unreachable.
            for (auto& g : objects_)
                if (g->life_->object && g->destroyPending_ && !g->transform().parent() &&
                    std::none_of(pendingDestroys_.begin(), pendingDestroys_.end(),
                                 [&](const Ref<Object>& r) { return r.Get() == g.get(); }))
                    pendingDestroys_.push_back(Ref<Object>(g.get()));
        }
    }
    pendingDestroys_.clear();
    ForgetDestroyed();
}

// Drops what was marked dead from the context's lists and frees the objects. Routines are merely
// told to stop here: ResumeRoutines frees their frames, and RunDueInvokes discards delayed calls
// whose owner is gone.
void Context::ForgetDestroyed() {
    // One pass over each list for everything destroyed since the last call (a per-component
    // scan would be quadratic in a scene teardown). The components are still allocated here:
    // their objects are freed last.
    for (auto& p : components_)
        if (p && !p->life_->object) p = nullptr;
    for (auto& p : pendingStarts_)
        if (p && !p->life_->object) p = nullptr;
    // Routines and delayed calls hold Refs to their owners, which now read null.
    for (auto& st : routines_)
        if (!st->finished && !st->owner) st->stopRequested = true;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->life_->object == nullptr; });
}

// Destroys one component while its object lives on. The callbacks run first, with the component
// still attached; then its routines and delayed calls end, its list slots are nulled, and the
// memory goes last.
void Context::DestroyComponentNow(Component& c) {
    GameObject& go = *c.gameObject_;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    // A component that never had Awake gets no OnDestroy either.
    if (c.awoken_) c.OnDestroy();
    StopRoutines(c, {});
    CancelInvokes(c, {});
    for (auto& p : components_)
        if (p == &c) p = nullptr;
    for (auto& p : pendingStarts_)
        if (p == &c) p = nullptr;
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& u) { return u.get() == &c; });
    if (it != go.components_.end()) {
        // Taking ownership out first lets the list entry be erased while the component stays
        // allocated until the end of this block, after its life record is nulled.
        std::unique_ptr<Component> owned = std::move(*it);
        go.components_.erase(it);
        owned->life_->object = nullptr;
    }
}

void Context::DestroyNow(GameObject& root) {
    if (root.life_->object == nullptr) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        auto& ch = g->transform().children();
        // Pushed in reverse, so the stack hands children out in their own order and subtree lists
        // parents before descendants: a root with children a and b gives root, a, b.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    const std::vector<System*> systems = OrderedSystems();
    for (GameObject* g : subtree) {
        // Systems hear of an object before its components' callbacks, while the whole subtree is
        // still intact.
        for (System* s : systems) s->OnObjectDestroying(*this, *g);
        // The object's OnDisable calls all come before its first OnDestroy, and nothing in the
        // subtree is freed between them, so these callbacks can still reach sibling components.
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
    // Dead from here on; ForgetDestroyed drops them from the context's lists before they are
    // freed with their objects.
    for (GameObject* g : subtree) {
        for (auto& cu : g->components_) cu->life_->object = nullptr;
        g->life_->object = nullptr;
    }
    // Unlink the root from a surviving parent; the subtree's objects are freed by RunDestroys.
    if (Transform* parent = root.transform().parent()) {
        auto& siblings = parent->children_;
        // Otherwise the surviving parent would keep a pointer to a freed transform. Links inside
        // the subtree can stay, as both ends go together.
        std::erase(siblings, &root.transform());
        root.transform().parent_ = nullptr;
    }
    // Free children objects: their owners sit in objects_ and are erased by life == null.
}

void Context::DontDestroyOnLoad(GameObject& object) {
    // Climbs to the root first, because ActivateScene looks at the handles of root objects:
    // keeping a child means keeping its whole tree. The handle -1 marks the objects as kept.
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

// A linear scan in creation order; the first match wins, and objects inactive in the hierarchy are
// not found.
GameObject* Context::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->life_->object && !o->destroyPending_ && o->name_ == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* Context::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->life_->object && !o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Context::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->life_->object && !o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Context::RootObjects() const {
    std::vector<GameObject*> out;
    // Unlike the searches above, this includes inactive objects.
    for (auto& o : objects_)
        if (o->life_->object && !o->destroyPending_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// --- Delayed calls ----------------------------------------------------------------------------

void Context::ScheduleInvoke(Component& owner, std::string_view method, float delay, float repeat) {
    // An infinite delay therefore runs at the next check, and an infinite or NaN rate makes a call
    // that runs once.
    if (!std::isfinite(delay)) delay = 0;
    if (!std::isfinite(repeat)) repeat = 0;
    // A rate so small that adding it leaves the due time unchanged would keep the call due
    // forever within one frame; a millisecond floor bounds the catch-up.
    constexpr float kShortestRepeat = 0.001f;
    if (repeat > 0.0f && repeat < kShortestRepeat) repeat = kShortestRepeat;
    // Delays run on the scaled clock. The order number breaks ties, so calls due at the same
    // moment run as they were scheduled.
    invokes_.push_back(PendingInvoke{Ref<Component>(&owner), std::string(method),
                                     time_.clock + std::max(0.0f, delay), repeat, nextOrder_++});
}

void Context::CancelInvokes(const Component& owner, std::string_view method) {
    // Only the owner is emptied and nothing is erased, because the cancelling code may itself be
    // running from RunDueInvokes, which removes ownerless entries at its end. An empty method name
    // matches every call of this owner.
    for (auto& inv : invokes_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) inv.owner.Reset();
}

bool Context::IsInvoking(const Component& owner, std::string_view method) const {
    for (auto& inv : invokes_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) return true;
    return false;
}

void Context::RunDueInvokes() {
    // Take the due calls in (due time, scheduling order); calls scheduled while running wait
    // for a later frame unless already due, as a zero delay means "at the next check".
    for (;;) {
        PendingInvoke* next = nullptr;
        for (auto& inv : invokes_) {
            if (!inv.owner || inv.due > time_.clock + 1e-6) continue;
            if (!next || inv.due < next->due || (inv.due == next->due && inv.order < next->order))
                next = &inv;
        }
        if (!next) break;
        // Owner and name are copied and the entry is brought up to date before the call, because
        // the method may schedule more calls and so move the storage that next points into.
        Ref<Component> owner = next->owner;
        std::string method = next->method;
        if (next->repeat > 0.0f) {
            // Counts from the last due time and not from the clock, so the rate holds through slow
            // frames: due 1.0, repeat 0.5 and a clock of 2.1 give calls for 1.0, 1.5 and 2.0 in
            // this frame.
            next->due += next->repeat;
            next->order = nextOrder_++;
        } else {
            next->owner.Reset();
        }
        if (!CallMethod(*owner, method, {}, false))
            LogWarning("Invoke: " + owner->gameObject().name() + " has no method \"" + method + "\"");
        if (owner && !owner->IsDestroyPending()) continue;
    }
    std::erase_if(invokes_, [](const PendingInvoke& inv) { return !inv.owner; });
}

bool Context::CallMethod(Component& component, std::string_view method, std::span<const Value> args,
                         bool convertNumbers) {
    const MethodInfo* m = registry_.FindCallable(component, method, args, convertNumbers);
    if (!m) return false;
    if (m->returnsRoutine) {
        Routine r;
        if (!m->invoke(component, args, convertNumbers, &r)) return false;
        // The call counts as made even when StartRoutine declines because the owner is inactive,
        // so the caller does not report a missing method.
        StartRoutine(component, std::move(r), std::string(method));
        return true;
    }
    return m->invoke(component, args, convertNumbers, nullptr);
}

// --- Routines -------------------------------------------------------------------------------------

static void ResumeOne(detail::RoutineState& st) {
    // While set, ResumeRoutines neither resumes this routine again nor frees its frame, whose code
    // is on the stack.
    st.executing = true;
    st.handle.resume();
    st.executing = false;
    // A coroutine that has run to its end must not be resumed again, so this is recorded right
    // away.
    if (st.handle.done()) st.finished = true;
}

// Runs the routine at once, inside this call, up to its first wait; later stretches come from
// ResumeRoutines.
RoutineHandle Context::StartRoutine(Component& owner, Routine routine, std::string name) {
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
    // Promise and state now refer to each other, a cycle that FreeRoutine has to break.
    st->handle.promise().state = st;
    // Listed before the first resume, so that StopRoutines can find the routine while that stretch
    // runs.
    routines_.push_back(st);
    ResumeOne(*st);
    auto& w = st->handle.promise().wait;
    // The wait is timed from the end of the first stretch, and the frame number keeps it from
    // ending within this same frame.
    st->waitStartClock = time_.clock;
    st->waitStartUnscaled = time_.unscaledClock;
    st->waitSetFrame = time_.frameCount;
    (void)w;
    if (st->finished || st->stopRequested) {
        st->finished = true;
    }
    return RoutineHandle{st};
}

void Context::StopRoutine(const RoutineHandle& handle) {
    if (!handle.state || handle.state->finished) return;
    // Just a request: a routine that stops itself runs on to its next wait, and ResumeRoutines
    // frees the frame afterwards.
    handle.state->stopRequested = true;
}

void Context::StopRoutines(const Component& owner, std::string_view name) {
    for (auto& st : routines_)
        if (!st->finished && st->owner.Get() == &owner && (name.empty() || st->name == name))
            st->stopRequested = true;
}

void Context::ResumeRoutines() {
    // Routines started during this pass are appended beyond count and wait their turn. st below is
    // a shared copy, because the list may be reallocated while a routine runs.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        auto st = routines_[i];
        if (st->finished || st->stopRequested || st->executing) continue;
        Component* owner = st->owner.Get();
        // A destroyed or inactive owner ends the routine, whereas a merely disabled one lets it go
        // on.
        if (!owner || owner->IsDestroyPending() || !owner->gameObject().activeInHierarchy()) {
            st->stopRequested = true;
            continue;
        }
        if (st->waitSetFrame >= time_.frameCount) continue;  // waits end on a later frame
        const WaitRequest& w = st->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitRequest::Kind::None:
            case WaitRequest::Kind::Frame:
                ready = true;
                break;
            case WaitRequest::Kind::Seconds:
                // A wait of 0.5 begun at clock 2.0 ends in the first later frame whose clock
                // reaches 2.5. A time scale of 0 holds this wait, but not RealSeconds, which uses
                // the unscaled clock.
                ready = time_.clock >= st->waitStartClock + w.seconds - 1e-6;
                break;
            case WaitRequest::Kind::RealSeconds:
                ready = time_.unscaledClock >= st->waitStartUnscaled + w.seconds - 1e-6;
                break;
            case WaitRequest::Kind::Until:
                ready = !w.condition || w.condition();
                break;
            case WaitRequest::Kind::Routine:
                // A stopped routine releases its waiter as a finished one does; otherwise the
                // waiter would hang. A missing condition, routine or operation also counts as
                // ready.
                ready = !w.routine || w.routine->finished || w.routine->stopRequested;
                break;
            case WaitRequest::Kind::Operation:
                ready = !w.operation || w.operation->IsDone();
                break;
        }
        if (!ready) continue;
        ResumeOne(*st);
        // The next wait is timed from this resume, so each wait has a start of its own.
        st->waitStartClock = time_.clock;
        st->waitStartUnscaled = time_.unscaledClock;
        st->waitSetFrame = time_.frameCount;
    }
    // Free finished and stopped routines (never one that is running right now).
    std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineState>& st) {
        if (st->executing) return false;
        if (st->finished || st->stopRequested) {
            FreeRoutine(*st);
            return true;
        }
        return false;
    });
}

// --- Scenes -----------------------------------------------------------------------------------------

bool Context::LoadScene(std::string_view name) {
    if (!content_->Scene(name)) {
        LogError("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Leaves a request for RunSceneLoad. A later call replaces it, and an async load already under
    // way is cancelled.
    requestedLoad_ = std::string(name);
    if (asyncLoad_) {
        asyncLoad_->cancelled_ = true;
        asyncLoad_.reset();
    }
    return true;
}

bool Context::LoadScene(int buildIndex) {
    const std::string* name = content_->SceneName(buildIndex);
    if (!name) {
        LogError("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(*name);
}

std::shared_ptr<AsyncSceneLoad> Context::LoadSceneAsync(std::string_view name) {
    if (!content_->Scene(name)) {
        LogError("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    // One async load is pending at a time; a newer one cancels the older.
    if (asyncLoad_) asyncLoad_->cancelled_ = true;
    asyncLoad_ = std::make_shared<AsyncSceneLoad>();
    asyncLoad_->sceneName_ = std::string(name);
    trace_.Emit("scene_load_async", {{"scene", std::string(name)}});
    return asyncLoad_;
}

void Context::RunSceneLoad() {
    // A direct request goes first. An async load started after it keeps its place and moves on in
    // a later frame.
    if (requestedLoad_) {
        std::string name = *requestedLoad_;
        // Cleared before activation, so a LoadScene made by a teardown or load callback survives
        // as the next frame's request.
        requestedLoad_.reset();
        ActivateScene(name);
        return;
    }
    if (!asyncLoad_) return;
    if (asyncLoad_->progress_ < 0.9f) {
        asyncLoad_->progress_ = 0.9f;  // prepared; activation may follow on a later frame
        return;
    }
    if (!asyncLoad_->allowSceneActivation) return;
    auto op = asyncLoad_;
    // Let go before activation, so an async load begun by a scene callback is not lost. op keeps
    // the operation alive until it is marked done, after the new scene is up.
    asyncLoad_.reset();
    ActivateScene(op->sceneName_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

bool Context::LoadSceneNow(std::string_view name) {
    ContextScope scope(*this);
    if (phase_ != Phase::Idle || buildDepth_ > 0) {
        // Inside a frame or while objects are being built, tearing the scene down would free
        // objects the running code still walks: the load waits for the scene-load step.
        LogWarning("LoadSceneNow: \"" + std::string(name) +
                   "\" asked for inside a frame or a build; it loads at the scene-load step");
        // True here means the request was accepted, not that the scene is loaded.
        return LoadScene(name);
    }
    if (!content_->Scene(name)) {
        LogError("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    ActivateScene(std::string(name));
    return true;
}

void Context::ActivateScene(const std::string& name) {
    ++buildDepth_;  // teardown and creation callbacks count as a build
    // Teardown of everything not kept, also of what OnDestroy callbacks create on the way (a
    // few rounds at most; a callback that keeps creating objects is cut off and logged).
    for (int round = 0;; ++round) {
        bool any = false;
        for (auto& o : objects_)
            if (o->life_->object && !o->destroyPending_ && !o->transform().parent() &&
                o->sceneHandle_ != -1) {
                // Destroying the roots takes their subtrees along. Root objects with handle -1
                // were kept by DontDestroyOnLoad and are passed over.
                Destroy(*o);
                any = true;
            }
        if (!any) break;
        // Rounds 0 to 7 destroy what they find. If round 8 still finds objects, they stay marked
        // and queued for a later RunDestroys.
        if (round == 8) {
            LogError("scene teardown: objects keep being created while the old scene is destroyed");
            break;
        }
        RunDestroys();
    }

    // Used below without a null test: the load calls check that the name exists before they get
    // here.
    const ContentFile* file = content_->Scene(name);
    activeScene_.name = name;
    activeScene_.buildIndex = content_->SceneBuildIndex(name);
    // Set before the build, because CreateGameObject stamps new objects with the active scene's
    // handle.
    activeScene_.handle = nextSceneHandle_++;
    trace_.Emit("scene_load", {{"scene", name}, {"buildIndex", activeScene_.buildIndex}});
    std::string error;
    BuildObjects(*file, nullptr, {}, &error);
    // A build error does not undo the switch: the scene stays active with the error recorded, and
    // the next load without one clears it.
    sceneError_ = error.empty() ? std::string() : "scene " + name + ": " + error;
    if (!error.empty()) LogError(sceneError_);

    Scene scene = activeScene_;
    // Fixed before the calls, so components added by an OnSceneLoaded are not told of this load.
    // Awake components kept from the old scene are told too.
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && !c->IsDestroyPending() && c->awoken_) c->OnSceneLoaded(scene);
    }
    --buildDepth_;
}

}  // namespace engine
