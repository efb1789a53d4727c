/*
 * Connects the room session to engine objects: session events come in as callbacks and become
 * engine events, object creation and removal, method runs and pose samples, while local requests
 * go out through the session. A view joins the sorted list on registration, and calls, mirrors and
 * destroys from the room find it there by id. Each frame, Dispatch advances blends, handles the
 * session's events and then settles who moves each observed object; Flush later sends the poses
 * this client controls. Methods that touch the room ask the session first and change local objects
 * once it has agreed.
 */
#include "net/NetworkService.h"

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace net {

using engine::GameObject;
using engine::Value;

// Visits the variant behind the Value and copies its content into `out`. On false, `out` keeps
// what it held before.
bool ToArg(const Value& value, Arg& out) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Decided at compile time: for these two types the assignment below is never
            // instantiated, so Arg needs no matching alternative for them.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::any>) {
                return false;
            } else {
                out = v;
                return true;
            }
        },
        value.Raw());
}

// Rebuilds a Value whose type tag follows from the wire alternative; FitsParams then compares that
// tag with the method's parameter type.
Value FromArg(const Arg& arg) {
    return std::visit([](const auto& v) { return Value(v); }, arg);
}

void Register(engine::TypeRegistry& registry) {
    registry.Component<NetworkView>("NetworkView")
        .Field("viewID", &NetworkView::viewID)
        .Field("observeTransform", &NetworkView::observeTransform)
        .Field("sendRate", &NetworkView::sendRate);
}

// The callbacks capture `this` and the context by reference, so the service has to stay at its
// address and the context has to outlive the session.
NetworkService::NetworkService(engine::Context& context, RoomClient::TransportFactory factory,
                               ClientSettings settings)
    : context_(context),
      session_(std::move(factory), settings,
               [](engine::LogLevel level, std::string_view text) { engine::Log(level, text); }) {
    RoomCallbacks& cb = session_.Callbacks();
    cb.connected = [this] { connected.Raise(); };
    cb.joinedLobby = [this] { joinedLobby.Raise(); };
    cb.joinedRoom = [this] { joinedRoom.Raise(); };
    cb.joinRoomFailed = [this](ErrorCode c, const std::string& m) { joinRoomFailed.Raise(c, m); };
    cb.createRoomFailed = [this](ErrorCode c, const std::string& m) { createRoomFailed.Raise(c, m); };
    // Destroys nothing itself: LeaveRoom does that on its own path, and Flush catches a room that
    // ended in another way.
    cb.leftRoom = [this] { leftRoom.Raise(); };
    cb.playerEntered = [this](int32_t a) { playerEntered.Raise(a); };
    cb.playerLeft = [this](int32_t a) { playerLeft.Raise(a); };
    cb.masterClientSwitched = [this](int32_t a) { masterClientSwitched.Raise(a); };
    // The instantiated objects are marked for destruction before subscribers hear of the failure,
    // so a handler already finds them destroy-pending.
    cb.connectionFailed = [this](DisconnectCause c) {
        DestroyInstantiatedLocally();
        connectionFailed.Raise(c);
    };
    cb.instantiated = [this](const msg::Instantiated& m) { OnInstantiated(m); };
    cb.destroyed = [this](int32_t id) { OnDestroyed(id); };
    cb.remoteCall = [this](const msg::RpcEvent& m) { OnRemoteCall(m); };
    cb.mirror = [this](const msg::MirrorEvent& m) { OnMirror(m); };
    // Passed as a function, not a value, so the hash reflects whatever the registry holds when the
    // session asks for it.
    session_.SetMethodTable([&context] { return context.Registry().RemoteTableHash(); });
    // Outside a room this is false even while a scene is pending, so it does not hold up
    // connection and lobby events.
    session_.SetIncomingHold([this] { return session_.InRoom() && context_.SceneActivationPending(); });
}

// Views still registered may outlive the service; clearing their back pointer keeps them from
// calling into a dead object.
NetworkService::~NetworkService() {
    for (NetworkView* view : views_) view->service_ = nullptr;
}

void NetworkService::Dispatch(engine::Context& context) {
    // OnMirror stamps blend starts and sample arrivals from this same clock, so the differences
    // taken in UpdateBlends are meaningful.
    double now = context.Time().unscaledClock;
    // Blends advance before the new samples arrive: a copy whose sample interval has passed
    // stands on the last sample when the next one starts its blend from there, instead of
    // starting each blend part-way and trailing the stream.
    UpdateBlends(now);
    session_.Dispatch(now);
    // Runs after the session's events, so a change of control or a view created in this dispatch
    // takes effect in the same frame.
    UpdatePoseAuthority();
}

void NetworkService::UpdatePoseAuthority() {
    // Only the controlling copy's own motion moves an observed object; the others follow the
    // mirror. A copy that takes control starts from the last mirrored pose it was given: an
    // interpolation under way ends there.
    for (NetworkView* view : views_) {
        if (!view->observeTransform || view->IsDestroyPending()) continue;
        // Outside a room nothing is mirrored: each copy is then moved by its own local logic.
        bool mirrored = session_.InRoom() && !view->isMine();
        // Work is done on a change of authority only; a blend under way on a copy that stays
        // mirrored is left alone.
        if (view->gameObject().poseMirrored() == mirrored) continue;
        if (!mirrored && view->blend_ && view->mirrored_)
            view->transform().SetPositionAndRotation(view->mirrored_->position, view->mirrored_->rotation);
        // The view stays in blending_ for now. The next UpdateBlends drops it before new samples
        // are handled, so OnMirror cannot list it twice.
        view->blend_.reset();
        view->gameObject().SetPoseMirrored(mirrored);
    }
}

void NetworkService::UpdateBlends(double now) {
    // The predicate does the moving as well as the filtering: it runs once per view and returns
    // true for those whose blend is over.
    std::erase_if(blending_, [&](NetworkView* view) {
        // A blend can be cancelled elsewhere, or its object can be on its way out; such entries
        // are dropped without touching the transform.
        if (!view->blend_ || !view->mirrored_ || view->IsDestroyPending()) {
            view->blend_.reset();
            return true;
        }
        const NetworkView::Blend& b = *view->blend_;
        // Fraction of the blend done. With start 10.00, duration 0.05 and now 10.02, t is 0.4, so
        // the copy stands 40% of the way to the sample. A zero duration counts as finished.
        double t = b.duration > 0 ? (now - b.start) / b.duration : 1.0;
        const NetworkView::Pose& to = *view->mirrored_;
        // Lands exactly on the sample and stops there; with no newer sample the copy waits at that
        // pose and is not extrapolated.
        if (t >= 1.0) {
            view->transform().SetPositionAndRotation(to.position, to.rotation);
            view->blend_.reset();
            return true;
        }
        // The clamp covers a `now` earlier than the start; t is already known to be below 1 here.
        float f = static_cast<float>(std::max(0.0, t));
        view->transform().SetPositionAndRotation(engine::Vector3::Lerp(b.from.position, to.position, f),
                                                 engine::Quaternion::Slerp(b.from.rotation, to.rotation, f));
        return false;
    });
}

// Disconnects while the views are still attached, then detaches them. With registered_ false, a
// later UnregisterView for such a view returns at once.
void NetworkService::Shutdown(engine::Context&) {
    session_.Disconnect();
    for (NetworkView* view : views_) {
        view->service_ = nullptr;
        view->registered_ = false;
    }
    views_.clear();
    blending_.clear();
}

bool NetworkService::LeaveRoom() {
    // A refused leave keeps the objects, since the client is then still where it was.
    if (!session_.LeaveRoom()) return false;
    DestroyInstantiatedLocally();
    return true;
}

void NetworkService::Disconnect() {
    session_.Disconnect();
    DestroyInstantiatedLocally();
}

// Scene-placed views are spared because instantiated_ is not set on them. Walking views_ directly
// relies on Destroy being deferred to the end of the frame; an immediate teardown would unregister
// views and shift the list under the loop.
void NetworkService::DestroyInstantiatedLocally() {
    for (NetworkView* view : views_)
        if (view->instantiated_ && !view->IsDestroyPending()) context_.Destroy(view->gameObject());
}

// --- views ---------------------------------------------------------------------------------------

void NetworkService::RegisterView(NetworkView& view) {
    // Makes a repeated registration harmless.
    if (view.registered_) return;
    // Id 0 also marks a view that got no id during instantiation (ids used up, or fewer ids sent
    // than views), so such a view stays out of the list.
    if (view.viewID <= 0) {
        engine::LogWarning("NetworkView on " + view.gameObject().name() + " has no view id; not networked");
        return;
    }
    // One search serves both the duplicate test and the insertion. With ids 3, 7, 9 listed, 8
    // yields the slot of 9 and is inserted before it; 7 yields the slot of 7 and is refused,
    // leaving the first holder in place.
    auto it = ViewSlot(view.viewID);
    if (it != views_.end() && (*it)->viewID == view.viewID) {
        engine::LogError("NetworkView id " + std::to_string(view.viewID) + " used twice (" +
                         (*it)->gameObject().name() + ", " + view.gameObject().name() + ")");
        return;
    }
    views_.insert(it, &view);
    view.service_ = this;
    view.registered_ = true;
}

// Finds the view by its current id, so viewID must not change while the view is registered: the
// lookup would miss it and the sort order would break.
void NetworkService::UnregisterView(NetworkView& view) {
    if (!view.registered_) return;
    // blending_ holds raw pointers too; an entry left there would be followed by the next
    // UpdateBlends.
    std::erase(blending_, &view);
    auto it = ViewSlot(view.viewID);
    if (it != views_.end() && *it == &view) views_.erase(it);
    view.registered_ = false;
    view.service_ = nullptr;
}

std::vector<NetworkView*>::iterator NetworkService::ViewSlot(int32_t viewId) {
    return std::lower_bound(views_.begin(), views_.end(), viewId,
                            [](const NetworkView* v, int32_t id) { return v->viewID < id; });
}

std::vector<NetworkView*>::const_iterator NetworkService::ViewSlot(int32_t viewId) const {
    return std::lower_bound(views_.begin(), views_.end(), viewId,
                            [](const NetworkView* v, int32_t id) { return v->viewID < id; });
}

NetworkView* NetworkService::FindView(int32_t viewId) const {
    auto it = ViewSlot(viewId);
    // A view whose object is destroy-pending counts as missing, so calls and mirrors arriving in
    // its last frame are dropped.
    return it == views_.end() || (*it)->viewID != viewId || (*it)->IsDestroyPending() ? nullptr : *it;
}

engine::GameObject* NetworkService::Instantiate(const std::string& path, engine::Vector3 position,
                                                engine::Quaternion rotation) {
    return InstantiateImpl(path, position, rotation, false);
}

engine::GameObject* NetworkService::InstantiateRoomObject(const std::string& path, engine::Vector3 position,
                                                          engine::Quaternion rotation) {
    return InstantiateImpl(path, position, rotation, true);
}

// Creates the local copy and announces it from the setup callback. Object and announcement must
// both succeed; if one fails, the other is undone and null is returned.
engine::GameObject* NetworkService::InstantiateImpl(const std::string& path, engine::Vector3 position,
                                                    engine::Quaternion rotation, bool roomObject) {
    if (!session_.InRoom()) {
        engine::LogWarning("network instantiate of " + path + " outside a room");
        return nullptr;
    }
    if (roomObject && !session_.IsMasterClient()) {
        engine::LogWarning("room object " + path + " refused: only the master creates room objects");
        return nullptr;
    }
    if (!context_.Content().HasTemplate(path)) {
        engine::LogError("network instantiate: unknown template " + path);
        return nullptr;
    }
    std::vector<int32_t> ids;
    bool announced = false;
    GameObject* object = context_.Instantiate(path, position, rotation, nullptr, [&](GameObject& g) {
        bool exhausted = false;
        // Ids are collected in the order of this walk, and OnInstantiated pairs them by position,
        // so both sides must walk the hierarchy in the same way.
        for (NetworkView* v : g.GetComponentsInChildren<NetworkView>(true)) {
            int32_t id = session_.AllocateViewId();
            // The loop goes on after a failed allocation so that the remaining views are marked
            // too; the flag then blocks the announcement.
            if (id == 0) exhausted = true;
            v->viewID = id;
            v->instantiated_ = true;
            v->roomObject_ = roomObject;
            v->path_ = path;
            ids.push_back(id);
        }
        // Announced here, so that owner and isMine already hold in Awake and OnEnable.
        announced = !ids.empty() && !exhausted && ids.size() <= MaxViewIdsPerObject &&
                    session_.Instantiate(path, ids, position, rotation, roomObject);
    });
    // The room may already know an object that does not exist here. The first id stands for the
    // whole object when withdrawing it.
    if (!object) {
        if (announced) session_.Destroy(ids.front());
        return nullptr;
    }
    // Without an announcement the object would exist on this client alone, so it is removed.
    if (!announced) {
        engine::LogError("network instantiate of " + path + " failed (no network view, or view ids used up)");
        context_.Destroy(*object);
        return nullptr;
    }
    context_.Trace().Emit("net_instantiate", {{"path", path},
                                              {"view", ids.front()},
                                              {"roomObject", roomObject},
                                              {"owner", roomObject ? 0 : session_.LocalActor()}});
    return object;
}

void NetworkService::OnInstantiated(const msg::Instantiated& m) {
    // Only what the content knows may be created for a peer.
    if (!context_.Content().HasTemplate(m.path)) {
        engine::LogWarning("room: instantiation of unknown template \"" + m.path + "\" refused");
        // The session already recorded the object under its first id; without this it would count
        // as known although no copy exists.
        session_.ForgetInstantiated(m.viewIds.front());
        return;
    }
    bool mismatch = false;
    GameObject* object = context_.Instantiate(m.path, m.position, m.rotation, nullptr, [&](GameObject& g) {
        auto views = g.GetComponentsInChildren<NetworkView>(true);
        // Counts must be equal in both directions. A template with three views and ids {41, 42}
        // gives the third view id 0 and sets the flag; one view with two ids sets it as well.
        if (views.size() != m.viewIds.size()) mismatch = true;
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->viewID = i < m.viewIds.size() ? m.viewIds[i] : 0;
            views[i]->instantiated_ = true;
            views[i]->roomObject_ = m.roomObject;
            views[i]->path_ = m.path;
        }
    });
    if (object && !mismatch)
        context_.Trace().Emit("net_instantiate", {{"path", m.path},
                                                  {"view", m.viewIds.empty() ? 0 : m.viewIds.front()},
                                                  {"roomObject", m.roomObject},
                                                  {"owner", m.owner},
                                                  {"remote", true}});
    if (object && mismatch) {
        engine::LogWarning("room: instantiation of " + m.path + " does not match its views; removed");
        context_.Destroy(*object);
    }
    // Covers both failures, no object and wrong views, so the session's record goes whenever no
    // usable copy remains.
    if (!object || mismatch) session_.ForgetInstantiated(m.viewIds.front());
}

void NetworkService::OnDestroyed(int32_t viewId) {
    // An object already gone locally is passed over silently.
    if (NetworkView* v = FindView(viewId)) {
        context_.Trace().Emit("net_destroy", {{"view", viewId}, {"remote", true}});
        context_.Destroy(v->gameObject());
    }
}

// Looks for the view on the object itself, so passing a child without its own view is refused.
bool NetworkService::Destroy(GameObject& object) {
    NetworkView* view = object.GetComponent<NetworkView>();
    if (!view || !view->registered_) {
        engine::LogWarning("network destroy of " + object.name() + ": no network view");
        return false;
    }
    // The session decides first; on a refusal the local copy is left alone and stays in step with
    // the others.
    if (!session_.Destroy(view->viewID)) {
        engine::LogWarning("network destroy of " + object.name() + " refused");
        return false;
    }
    context_.Trace().Emit("net_destroy", {{"view", view->viewID}});
    context_.Destroy(object);
    return true;
}

// --- remote calls --------------------------------------------------------------------------------

namespace {
// The argument list fits the method's parameters exactly (the sender converted them).
bool FitsParams(const engine::MethodInfo& method, const std::vector<Value>& args) {
    // No conversion is attempted: count and type tags must be equal. Custom is refused even where
    // both sides name it, since such a value has no wire form.
    if (args.size() != method.params.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].Type() != method.params[i] || method.params[i] == engine::ValueType::Custom) return false;
    return true;
}
}  // namespace

bool NetworkService::Deliver(NetworkView& view, const engine::MethodInfo& method,
                             const std::vector<Value>& args, bool senderWasMaster, bool senderControlled,
                             int32_t sender) {
    // Receivers of this name and parameter list, whatever their class: each component of the
    // object that has one runs it.
    std::span<const engine::MethodInfo* const> receivers = context_.Registry().RemoteSiblings(method);
    // Works on a copy of the list, because a receiver may add components to the object and so
    // invalidate an iteration over the live one.
    std::vector<engine::Component*> components;
    for (auto& c : view.gameObject().components()) components.push_back(c.get());
    bool ran = false, known = false;
    for (engine::Component* c : components) {
        // A receiver that left the room (or disconnected) ended the call for this client.
        if (!session_.InRoom()) break;
        if (c->IsDestroyPending()) continue;
        const engine::MethodInfo* info = nullptr;
        // The first receiver that accepts the component is used, so a component runs the call at
        // most once.
        for (const engine::MethodInfo* r : receivers)
            if (r->accepts(*c)) {
                info = r;
                break;
            }
        if (!info) continue;
        // Set before the policy check, so a refused call logs the refusal and not a missing
        // receiver as well.
        known = true;
        // Standings do not stand in for each other: a master that does not control the view is
        // refused by a ControllerOnly receiver.
        bool allowed = info->policy == engine::ReceivePolicy::AnySender ||
                       (info->policy == engine::ReceivePolicy::MasterOnly && senderWasMaster) ||
                       (info->policy == engine::ReceivePolicy::ControllerOnly && senderControlled);
        if (!allowed) {
            engine::LogWarning("remote call " + method.name + " on view " + std::to_string(view.viewID) +
                               " refused: sender " + std::to_string(sender) +
                               " lacks the receiver's standing");
            continue;
        }
        // A receiver may itself send a call that runs here, nesting Deliver. If actor 2's call
        // makes local actor 1 send to All, CurrentCall names 1 during the inner run and 2 again
        // afterwards.
        std::optional<CallSender> outer = currentCall_;
        currentCall_ = CallSender{sender, senderWasMaster, senderControlled};
        // `|=` still evaluates the call once ran is true; a short-circuiting `||` would stop after
        // the first component that ran.
        ran |= context_.CallMethod(*c, *info, args, false);
        currentCall_ = outer;
    }
    if (!known)
        engine::LogWarning("remote call " + method.name + " on view " + std::to_string(view.viewID) +
                           ": no receiver");
    return ran;
}

bool NetworkService::CallRPC(NetworkView& view, const std::string& method, RemoteTarget target,
                             std::vector<Value> args) {
    for (auto& c : view.gameObject().components()) {
        const engine::MethodInfo* info = context_.Registry().FindCallable(*c, method, args, false);
        // A match that is not a remote receiver is skipped and the search goes on. The component
        // found merely supplies the handle; delivery still reaches the object's other receivers.
        if (info && info->remote) return CallRPC(view, *info, target, std::move(args));
    }
    engine::LogError("CallRPC " + method + ": no remote receiver with these arguments on " +
                     view.gameObject().name());
    return false;
}

// Every check comes before the send, so a false result means that the method ran nowhere on
// account of this call.
bool NetworkService::CallRPC(NetworkView& view, const engine::MethodInfo& method, RemoteTarget target,
                             std::vector<Value> args) {
    if (!method.remote) {
        engine::LogError("CallRPC " + method.name + ": not a remote-call receiver");
        return false;
    }
    if (!session_.InRoom()) {
        engine::LogWarning("CallRPC " + method.name + " outside a room");
        return false;
    }
    if (!FitsParams(method, args)) {
        engine::LogError("CallRPC " + method.name + ": the arguments do not fit its parameters");
        return false;
    }
    std::vector<Arg> wire;
    wire.reserve(args.size());
    // ToArg copies, so `args` stays intact for the local run at the end.
    for (auto& v : args) {
        Arg a;
        if (!ToArg(v, a)) {
            engine::LogError("CallRPC " + method.name + ": an argument cannot travel");
            return false;
        }
        wire.push_back(std::move(a));
    }
    // Only what some component of the view's object receives can be sent.
    std::span<const engine::MethodInfo* const> receivers = context_.Registry().RemoteSiblings(method);
    bool receivable = false;
    for (auto& c : view.gameObject().components())
        for (const engine::MethodInfo* r : receivers) receivable |= r->accepts(*c);
    if (!receivable) {
        engine::LogError("CallRPC " + method.name + ": no remote receiver with these arguments on " +
                         view.gameObject().name());
        return false;
    }
    // Standing is read before the send and reused for the local run, so both rest on the same
    // moment.
    bool master = session_.IsMasterClient();
    // Sent to MasterClient, the call runs here if this client is the master; from another client
    // it only travels.
    bool runHere = target == RemoteTarget::All || target == RemoteTarget::AllBuffered ||
                   (target == RemoteTarget::MasterClient && master);
    if (!session_.SendRpc(view.viewID, method.remoteId, target, std::move(wire), runHere)) {
        engine::LogError("CallRPC " + method.name + " on view " + std::to_string(view.viewID) + ": not sent");
        return false;
    }
    if (context_.Trace().Enabled())
        context_.Trace().Emit("rpc_send", {{"view", view.viewID},
                                           {"method", method.name},
                                           {"target", static_cast<int>(target)},
                                           {"sender", session_.LocalActor()}});
    // The result is ignored: true from CallRPC means sent, even if a policy refused the local run.
    if (runHere) Deliver(view, method, args, master, view.isMine(), session_.LocalActor());
    return true;
}

void NetworkService::OnRemoteCall(const msg::RpcEvent& m) {
    const engine::MethodInfo* method = context_.Registry().RemoteMethod(m.methodId);
    if (!method) {
        engine::LogWarning("remote call with unknown method id " + std::to_string(m.methodId) + " to view " +
                           std::to_string(m.viewId) + " dropped");
        return;
    }
    NetworkView* view = FindView(m.viewId);
    // Logged at debug level because this is an ordinary case: an object destroyed only locally can
    // still be addressed by peers.
    if (!view) {
        engine::LogDebug("remote call " + method->name + " to view " + std::to_string(m.viewId) +
                         " dropped: no such view");
        return;
    }
    std::vector<Value> args;
    args.reserve(m.args.size());
    for (auto& a : m.args) args.push_back(FromArg(a));
    // The sender's own check is not relied on; the arguments are matched again against this side's
    // method before anything runs.
    if (!FitsParams(*method, args)) {
        engine::LogWarning("remote call " + method->name + " on view " + std::to_string(m.viewId) +
                           " dropped: wrong argument list");
        return;
    }
    if (context_.Trace().Enabled())
        context_.Trace().Emit("rpc_recv",
                              {{"view", m.viewId}, {"method", method->name}, {"sender", m.sender}});
    Deliver(*view, *method, args, m.senderWasMaster, m.senderControlled, m.sender);
}

// --- state mirrors -------------------------------------------------------------------------------

void NetworkService::OnMirror(const msg::MirrorEvent& m) {
    NetworkView* view = FindView(m.viewId);
    // A sample still in flight when this client took control would pull the object back, so it is
    // ignored.
    if (!view || view->isMine()) return;
    const MirrorState& s = m.state;
    // Rejected before anything is stored: a NaN kept as the blend target would spread into the
    // transform. The sample's extra values are dropped with it.
    if (!s.position.IsFinite() || !s.rotation.IsFinite()) return;
    bool first = !view->mirrored_;
    // UpdateBlends reads its target from here, so storing the sample already redirects a blend
    // under way.
    view->mirrored_ = NetworkView::Pose{s.position, s.rotation};
    double now = context_.Time().unscaledClock;
    // The interval between samples as they arrive, smoothed; an implausible gap (a pause, a
    // burst after a hold) leaves the estimate as it was.
    if (view->lastSampleAt_) {
        // The estimate is averaged with each plausible gap: 0.10 s followed by a gap of 0.06 s
        // gives 0.08 s, and a gap of 2 s leaves it at 0.08 s.
        double gap = now - *view->lastSampleAt_;
        if (gap > 0 && gap <= 0.5)
            view->sampleInterval_ = view->sampleInterval_ > 0 ? 0.5 * (view->sampleInterval_ + gap) : gap;
    }
    // Updated after a rejected gap too, so the next gap is measured from this sample and not
    // across the pause.
    view->lastSampleAt_ = now;
    if (view->observeTransform) {
        // The first sample is applied at once: the copy has no earlier mirrored pose to glide
        // from.
        if (first) {
            view->transform().SetPositionAndRotation(s.position, s.rotation);
        } else {
            // Before a gap has been measured, the view's own rate gives the duration, so a
            // sendRate of 20 means 0.05 s; the constant serves when no rate is set.
            double interval = view->sampleInterval_ > 0 ? view->sampleInterval_
                              : view->sendRate > 0      ? 1.0 / view->sendRate
                                                        : 0.05;
            // Read before the assignment below, which makes blend_ non-empty; it keeps a view from
            // entering blending_ twice.
            bool wasBlending = view->blend_.has_value();
            // Starts from the pose displayed now, not from the previous sample, so a sample that
            // comes early causes no jump.
            view->blend_ = NetworkView::Blend{
                NetworkView::Pose{view->transform().position(), view->transform().rotation()}, now, interval};
            if (!wasBlending) blending_.push_back(view);
        }
    }
    // Values take effect on arrival, without interpolation, and also for views whose transform is
    // not observed.
    if (view->applyValues) view->applyValues(s.values);
}

void NetworkService::Flush(engine::Context& context) {
    double now = context.Time().unscaledClock;
    // Catches objects left over however the room ended. It may run for several frames, since views
    // already destroy-pending are skipped.
    if (!session_.InRoom()) {
        bool any = false;
        for (NetworkView* view : views_) any |= view->instantiated_;
        if (any) DestroyInstantiatedLocally();
    } else {
        for (NetworkView* view : views_) {
            if (!view->observeTransform || view->IsDestroyPending() || !view->isMine() || view->sendRate <= 0)
                continue;
            // The tolerance absorbs floating-point error; without it a clock a hair short of the
            // due time would delay the sample by a whole frame.
            if (now + 1e-9 < view->nextSend_) continue;
            // Counted from now, not from the missed due time, so a slow frame causes no burst. At
            // rate 10, a sample due at 5.00 but sent at 5.03 is followed by one at 5.13.
            view->nextSend_ = now + 1.0 / view->sendRate;
            MirrorState s{view->transform().position(), view->transform().rotation(), {}};
            if (view->gatherValues) view->gatherValues(s.values);
            session_.SendMirror(view->viewID, std::move(s));
        }
    }
    // Runs outside a room too, and after the loop, so the mirrors queued above belong to this same
    // flush.
    session_.Flush(now);
}

}  // namespace net
