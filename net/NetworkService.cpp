#include "net/NetworkService.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace net {

using engine::GameObject;
using engine::Value;

bool ToArg(const Value& value, Arg& out) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::any>) {
                return false;
            } else {
                out = v;
                return true;
            }
        },
        value.Raw());
}

Value FromArg(const Arg& arg) {
    return std::visit([](const auto& v) { return Value(v); }, arg);
}

void Register(engine::TypeRegistry& registry) {
    registry.Component<NetworkView>("NetworkView")
        .Field("viewID", &NetworkView::viewID)
        .Field("observeTransform", &NetworkView::observeTransform)
        .Field("sendRate", &NetworkView::sendRate);
}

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
    cb.leftRoom = [this] { leftRoom.Raise(); };
    cb.playerEntered = [this](int32_t a) { playerEntered.Raise(a); };
    cb.playerLeft = [this](int32_t a) { playerLeft.Raise(a); };
    cb.masterClientSwitched = [this](int32_t a) { masterClientSwitched.Raise(a); };
    cb.connectionFailed = [this](DisconnectCause c) {
        DestroyInstantiatedLocally();
        connectionFailed.Raise(c);
    };
    cb.instantiated = [this](const msg::Instantiated& m) { OnInstantiated(m); };
    cb.destroyed = [this](int32_t id) { OnDestroyed(id); };
    cb.remoteCall = [this](const msg::RpcEvent& m) { OnRemoteCall(m); };
    cb.mirror = [this](const msg::MirrorEvent& m) { OnMirror(m); };
}

NetworkService::~NetworkService() {
    for (auto& [id, view] : views_) view->service_ = nullptr;
}

void NetworkService::Dispatch(engine::Context& context) {
    session_.Dispatch(context.Time().unscaledClock);
    UpdatePoseAuthority();
}

void NetworkService::UpdatePoseAuthority() {
    // Only the controlling copy's own motion moves an observed object; the others follow the
    // mirror. A copy that takes control keeps the last mirrored pose it was given, which is
    // where its transform already stands.
    for (auto& [id, view] : views_) {
        if (!view->observeTransform || view->IsDestroyPending()) continue;
        bool mirrored = session_.InRoom() && !view->isMine();
        if (view->gameObject().poseMirrored() != mirrored) view->gameObject().SetPoseMirrored(mirrored);
    }
}

void NetworkService::Shutdown(engine::Context&) {
    session_.Disconnect();
    for (auto& [id, view] : views_) {
        view->service_ = nullptr;
        view->registered_ = false;
    }
    views_.clear();
}

bool NetworkService::LeaveRoom() {
    if (!session_.LeaveRoom()) return false;
    DestroyInstantiatedLocally();
    return true;
}

void NetworkService::Disconnect() {
    session_.Disconnect();
    DestroyInstantiatedLocally();
}

void NetworkService::DestroyInstantiatedLocally() {
    for (auto& [id, view] : views_)
        if (view->instantiated_ && !view->IsDestroyPending()) context_.Destroy(view->gameObject());
}

// --- views ---------------------------------------------------------------------------------------

void NetworkService::RegisterView(NetworkView& view) {
    if (view.registered_) return;
    if (view.viewID <= 0) {
        engine::LogWarning("NetworkView on " + view.gameObject().name() + " has no view id; not networked");
        return;
    }
    auto [it, inserted] = views_.emplace(view.viewID, &view);
    if (!inserted) {
        engine::LogError("NetworkView id " + std::to_string(view.viewID) + " used twice (" +
                         it->second->gameObject().name() + ", " + view.gameObject().name() + ")");
        return;
    }
    view.service_ = this;
    view.registered_ = true;
}

void NetworkService::UnregisterView(NetworkView& view) {
    if (!view.registered_) return;
    auto it = views_.find(view.viewID);
    if (it != views_.end() && it->second == &view) views_.erase(it);
    view.registered_ = false;
    view.service_ = nullptr;
}

NetworkView* NetworkService::FindView(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() || it->second->IsDestroyPending() ? nullptr : it->second;
}

engine::GameObject* NetworkService::Instantiate(const std::string& path, engine::Vector3 position,
                                                engine::Quaternion rotation) {
    return InstantiateImpl(path, position, rotation, false);
}

engine::GameObject* NetworkService::InstantiateRoomObject(const std::string& path, engine::Vector3 position,
                                                          engine::Quaternion rotation) {
    return InstantiateImpl(path, position, rotation, true);
}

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
        for (NetworkView* v : g.GetComponentsInChildren<NetworkView>(true)) {
            int32_t id = session_.AllocateViewId();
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
    if (!object) {
        if (announced) session_.Destroy(ids.front());
        return nullptr;
    }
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
        session_.ForgetInstantiated(m.viewIds.front());
        return;
    }
    bool mismatch = false;
    GameObject* object = context_.Instantiate(m.path, m.position, m.rotation, nullptr, [&](GameObject& g) {
        auto views = g.GetComponentsInChildren<NetworkView>(true);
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
    if (!object || mismatch) session_.ForgetInstantiated(m.viewIds.front());
}

void NetworkService::OnDestroyed(int32_t viewId) {
    if (NetworkView* v = FindView(viewId)) {
        context_.Trace().Emit("net_destroy", {{"view", viewId}, {"remote", true}});
        context_.Destroy(v->gameObject());
    }
}

bool NetworkService::Destroy(GameObject& object) {
    NetworkView* view = object.GetComponent<NetworkView>();
    if (!view || !view->registered_) {
        engine::LogWarning("network destroy of " + object.name() + ": no network view");
        return false;
    }
    if (!session_.Destroy(view->viewID)) {
        engine::LogWarning("network destroy of " + object.name() + " refused");
        return false;
    }
    context_.Trace().Emit("net_destroy", {{"view", view->viewID}});
    context_.Destroy(object);
    return true;
}

// --- remote calls --------------------------------------------------------------------------------

bool NetworkService::Deliver(NetworkView& view, const std::string& method, const std::vector<Value>& args,
                             bool senderWasMaster, bool senderControlled, int32_t sender) {
    const engine::TypeRegistry& registry = context_.Registry();
    std::vector<engine::Component*> components;
    for (auto& c : view.gameObject().components()) components.push_back(c.get());
    bool ran = false, known = false;
    for (engine::Component* c : components) {
        // A receiver that left the room (or disconnected) ended the call for this client.
        if (!session_.InRoom()) break;
        if (c->IsDestroyPending()) continue;
        const engine::MethodInfo* info = registry.FindCallable(*c, method, args, false);
        if (!info) {
            known |= !registry.FindMethods(*c, method).empty();
            continue;
        }
        known = true;
        if (!info->remote) continue;
        bool allowed = info->policy == engine::ReceivePolicy::AnySender ||
                       (info->policy == engine::ReceivePolicy::MasterOnly && senderWasMaster) ||
                       (info->policy == engine::ReceivePolicy::ControllerOnly && senderControlled);
        if (!allowed) {
            engine::LogWarning("remote call " + method + " on view " + std::to_string(view.viewID) +
                               " refused: sender " + std::to_string(sender) +
                               " lacks the receiver's standing");
            continue;
        }
        std::optional<CallSender> outer = currentCall_;
        currentCall_ = CallSender{sender, senderWasMaster, senderControlled};
        ran |= context_.CallMethod(*c, method, args, false);
        currentCall_ = outer;
    }
    if (!ran && !known)
        engine::LogWarning("remote call " + method + " on view " + std::to_string(view.viewID) +
                           ": no receiver");
    else if (!ran)
        engine::LogWarning("remote call " + method + " on view " + std::to_string(view.viewID) +
                           ": not a registered receiver for these arguments");
    return ran;
}

bool NetworkService::CallRPC(NetworkView& view, const std::string& method, RemoteTarget target,
                             std::vector<Value> args) {
    if (!session_.InRoom()) {
        engine::LogWarning("CallRPC " + method + " outside a room");
        return false;
    }
    std::vector<Arg> wire;
    for (auto& v : args) {
        Arg a;
        if (!ToArg(v, a)) {
            engine::LogError("CallRPC " + method + ": an argument cannot travel");
            return false;
        }
        wire.push_back(std::move(a));
    }
    // Only what some component of the view's object receives can be sent.
    bool receivable = false;
    for (auto& c : view.gameObject().components()) {
        const engine::MethodInfo* info = context_.Registry().FindCallable(*c, method, args, false);
        receivable |= info && info->remote;
    }
    if (!receivable) {
        engine::LogError("CallRPC " + method + ": no remote receiver with these arguments on " +
                         view.gameObject().name());
        return false;
    }
    bool master = session_.IsMasterClient();
    bool runHere = target == RemoteTarget::All || target == RemoteTarget::AllBuffered ||
                   (target == RemoteTarget::MasterClient && master);
    if (!session_.SendRpc(view.viewID, method, target, std::move(wire), runHere)) return false;
    context_.Trace().Emit("rpc_send", {{"view", view.viewID},
                                       {"method", method},
                                       {"target", static_cast<int>(target)},
                                       {"sender", session_.LocalActor()}});
    if (runHere) Deliver(view, method, args, master, view.isMine(), session_.LocalActor());
    return true;
}

void NetworkService::OnRemoteCall(const msg::RpcEvent& m) {
    NetworkView* view = FindView(m.viewId);
    if (!view) {
        engine::LogDebug("remote call " + m.method + " to view " + std::to_string(m.viewId) +
                         " dropped: no such view");
        return;
    }
    std::vector<Value> args;
    for (auto& a : m.args) args.push_back(FromArg(a));
    context_.Trace().Emit("rpc_recv", {{"view", m.viewId}, {"method", m.method}, {"sender", m.sender}});
    Deliver(*view, m.method, args, m.senderWasMaster, m.senderControlled, m.sender);
}

// --- state mirrors -------------------------------------------------------------------------------

void NetworkService::OnMirror(const msg::MirrorEvent& m) {
    NetworkView* view = FindView(m.viewId);
    if (!view || view->isMine()) return;
    const MirrorState& s = m.state;
    if (!s.position.IsFinite() || !s.rotation.IsFinite()) return;
    view->mirrored_ = NetworkView::Pose{s.position, s.rotation};
    if (view->observeTransform) view->transform().SetPositionAndRotation(s.position, s.rotation);
    if (view->applyValues) view->applyValues(s.values);
}

void NetworkService::Flush(engine::Context& context) {
    double now = context.Time().unscaledClock;
    if (!session_.InRoom()) {
        bool any = false;
        for (auto& [id, view] : views_) any |= view->instantiated_;
        if (any) DestroyInstantiatedLocally();
    } else {
        for (auto& [id, view] : views_) {
            if (!view->observeTransform || view->IsDestroyPending() || !view->isMine() || view->sendRate <= 0)
                continue;
            if (now + 1e-9 < view->nextSend_) continue;
            view->nextSend_ = now + 1.0 / view->sendRate;
            MirrorState s{view->transform().position(), view->transform().rotation(), {}};
            if (view->gatherValues) view->gatherValues(s.values);
            session_.SendMirror(view->viewID, std::move(s));
        }
    }
    session_.Flush(now);
}

}  // namespace net
