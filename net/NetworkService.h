#pragma once
// The room service of one game context: the RoomClient session plus the view layer (network
// views, instantiation by resource path, network destroy, remote calls through the method
// registry, state mirrors). Installed into the context by the host; found by game code with
// Context::FindService<NetworkService>() or NetworkService::Of(context).
//
// Rules it applies (DESIGN.md, room networking):
// - Session events are handled at the context's dispatch step; the callbacks below are
//   engine::Events, so a subscription ends with its subscriber component.
// - Instantiate creates the local copy before returning, with view ids (from the local actor's
//   range) and owner set before Awake/OnEnable, and announces it to the room. Room objects:
//   master only. A peer's instantiation is created only from a template path the content
//   knows; its views must match the ids sent, or the copy is removed. A refused one leaves no
//   record in the session (no owner, not known).
// - Destroy (network) is allowed to the owner or the master; the local copy goes at the end of
//   this frame, the room drops its cached creation and buffered calls and the other copies go.
//   An object destroyed only locally stays known to the room; calls to it are dropped here.
// - CallRPC takes the method's handle from the registry (an unregistered method cannot be
//   sent); the call travels as the method's id in the registry's remote-call table, and the
//   receiving side delivers through the handle the id names, with no lookup by name. The
//   session connects with the table's fingerprint, so peers with another table never share a
//   room; an id outside the table or with arguments that do not fit it is dropped and logged.
//   All, AllBuffered, and MasterClient sent by the master run on the sender before the call
//   returns; Others never do. A call reaches every component of the view's object that has a
//   remote receiver of that name and argument list, active or not. Receivers' policies (any
//   sender, master only, controller only) are checked against the room's stamp (for the
//   sender's own run: its standing now). Unknown views, unknown or unregistered methods,
//   wrong argument lists and refused senders are dropped and logged.
// - Leaving the room or losing the connection destroys every network-instantiated object
//   locally at the end of the frame.
// - Flush sends the state mirrors of observed views this client controls, at their rates, all
//   of one flush in one batch (RoomClient). Remote copies interpolate between the mirrored
//   samples (NetworkView).
// - Incoming room events are held while a scene activation is pending (a scene load was asked
//   for, or an asynchronous one may activate), and flow again at the first dispatch after the
//   new scene's Starts ran: what a peer created for the new scene is created in it, never in
//   the old scene that the activation tears down.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflection/Value.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Event.h"
#include "engine/core/runtime/Service.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace net {

class NetworkService final : public engine::Service {
  public:
    NetworkService(engine::Context& context, RoomClient::TransportFactory factory,
                   ClientSettings settings = {});
    ~NetworkService() override;
    static NetworkService* Of(engine::Context& context) { return context.FindService<NetworkService>(); }

    std::string_view ServiceName() const override { return "room"; }
    void Dispatch(engine::Context& context) override;
    void Flush(engine::Context& context) override;
    void Shutdown(engine::Context& context) override;

    // Connection, lobby, rooms, queries, pause and resume: see RoomClient.
    RoomClient& Session() { return session_; }
    const RoomClient& Session() const { return session_; }
    // Leave and disconnect also remove the network-instantiated objects (end of frame).
    bool LeaveRoom();
    void Disconnect();

    // --- Events (raised at dispatch) ---------------------------------------------------------------
    engine::Event<> connected;
    engine::Event<> joinedLobby;
    engine::Event<> joinedRoom;
    engine::Event<ErrorCode, std::string> joinRoomFailed;
    engine::Event<ErrorCode, std::string> createRoomFailed;
    engine::Event<> leftRoom;
    engine::Event<int32_t> playerEntered;
    engine::Event<int32_t> playerLeft;
    engine::Event<int32_t> masterClientSwitched;
    engine::Event<DisconnectCause> connectionFailed;

    // --- Objects ---------------------------------------------------------------------------------
    // Player-owned network object; null (logged) outside a room or for an unknown template.
    engine::GameObject* Instantiate(const std::string& path, engine::Vector3 position,
                                    engine::Quaternion rotation);
    // Room-owned network object; master only.
    engine::GameObject* InstantiateRoomObject(const std::string& path, engine::Vector3 position,
                                              engine::Quaternion rotation);
    bool Destroy(engine::GameObject& object);
    NetworkView* FindView(int32_t viewId) const;

    // --- Remote calls ------------------------------------------------------------------------------
    // The call through the method's handle; `args` must have the method's parameter types.
    bool CallRPC(NetworkView& view, const engine::MethodInfo& method, RemoteTarget target,
                 std::vector<engine::Value> args);
    // By name: the remote receiver of that name and these argument types on the view's object.
    bool CallRPC(NetworkView& view, const std::string& method, RemoteTarget target,
                 std::vector<engine::Value> args);
    template <class M, class... A>
    bool CallRPC(NetworkView& view, M method, RemoteTarget target, A&&... args) {
        const engine::MethodInfo* info = context_.Registry().FindByPointer(method);
        if (!info || !info->remote) {
            engine::LogError("CallRPC: the method is not registered as a remote-call receiver");
            return false;
        }
        return CallRPC(view, *info, target,
                       std::vector<engine::Value>{engine::ToValue(std::forward<A>(args))...});
    }

    // The remote call being delivered right now (null outside a delivery): who sent it, as the
    // room stamped it. Receivers with rules beyond their policy (say, "only from a player who
    // owns a character") read it.
    struct CallSender {
        int32_t actor = 0;
        bool wasMaster = false;
        bool controlledView = false;
    };
    const CallSender* CurrentCall() const { return currentCall_ ? &*currentCall_ : nullptr; }
    // True when `actor` owns a network view whose object has a component of type T.
    template <class T>
    bool ActorOwnsObjectWith(int32_t actor) const {
        for (NetworkView* view : views_)
            if (!view->IsDestroyPending() && view->OwnerId() == actor &&
                view->gameObject().template GetComponent<T>())
                return true;
        return false;
    }

    // Used by NetworkView.
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);

  private:
    engine::GameObject* InstantiateImpl(const std::string& path, engine::Vector3 position,
                                        engine::Quaternion rotation, bool roomObject);
    void OnInstantiated(const msg::Instantiated& m);
    void OnDestroyed(int32_t viewId);
    void OnRemoteCall(const msg::RpcEvent& m);
    void OnMirror(const msg::MirrorEvent& m);
    // Runs `method` on the components of the view's object; false when nothing ran.
    bool Deliver(NetworkView& view, const engine::MethodInfo& method, const std::vector<engine::Value>& args,
                 bool senderWasMaster, bool senderControlled, int32_t sender);
    void DestroyInstantiatedLocally();
    void UpdatePoseAuthority();
    // Moves remote copies along their interpolation toward the last mirrored pose.
    void UpdateBlends(double now);

    engine::Context& context_;
    RoomClient session_;
    // Registered views, sorted by view id: the per-frame passes walk a flat list (a tree walk
    // cost more than the passes' own work), lookups search it.
    std::vector<NetworkView*> views_;
    std::vector<NetworkView*>::iterator ViewSlot(int32_t viewId);
    std::vector<NetworkView*>::const_iterator ViewSlot(int32_t viewId) const;
    std::vector<NetworkView*> blending_;  // views with an interpolation under way
    std::optional<CallSender> currentCall_;
};

// Registers NetworkView with the engine's type registry (content name "NetworkView").
void Register(engine::TypeRegistry& registry);

// Value <-> wire argument; false for values a remote call cannot carry (None, Custom).
bool ToArg(const engine::Value& value, Arg& out);
engine::Value FromArg(const Arg& arg);

}  // namespace net
