/*
 * Carries room-wide match values from the master to the clients by pairing each Send method with a
 * receiver. A sender only issues the remote call and stores nothing; the receiver checks the
 * argument and writes the member, so a refused call leaves the earlier value standing. The scene
 * switch takes a longer path: OnSceneLoaded on the master sends it, and GoToMainScene either
 * passes it to the scene's controller or leaves a flag for TakeGoToMainPending. Awake has to run
 * before any sender, because it fetches the network view they all use.
 */
#include "game/flow/match/GameControlReceiver.h"

#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/RPCSender.h"

namespace game {

void GameControlReceiver::Awake() {
    _instance() = this;
    photonView = GetComponent<net::NetworkView>();
    triggerID_ = -1.0f;
}

// Can return null when neither the cached reference nor the singleton is set, so both callers test
// the result.
SrealControlSyem* GameControlReceiver::Controller() const {
    // Before the first scene load (a relay created by code) the scene's singleton stands in.
    if (gameControl) return gameControl.Get();
    return SrealControlSyem::Instance().Get();
}

// Reads and clears in one step, so one remembered switch is honoured once; a second call returns
// false until the flag is set again.
bool GameControlReceiver::TakeGoToMainPending() {
    bool pending = goToMainPending_;
    goToMainPending_ = false;
    return pending;
}

void GameControlReceiver::OnSceneLoaded(const engine::Scene& scene) {
    engine::Context& ctx = engine::Context::Current();
    goToMainPending_ = false;  // a remembered switch belongs to the waiting room it reached
    // Looked up afresh at every load because this object outlives the controllers. If none is
    // found, Controller() falls back to the singleton.
    gameControl = ctx.FindObjectOfType<SrealControlSyem>(true);
    // Sent only once the master's own MainScene has loaded. If the call also runs on the master,
    // the WaitScene test in GoToMainScene drops it.
    if (scene.name == "MainScene" && SrealControlSyem::IsMasterClient()) SendGoToMainScene();
    // Other scene loads leave the names alone, so the list built in the waiting room is still
    // there in the match.
    if (scene.name == "BeginScene" || scene.name == "LoadingScene") useNameList.clear();
}

// --- Senders -------------------------------------------------------------------------------------

void GameControlReceiver::SendGoToMainScene() {
    RPCSender::CallRPC(photonView.Get(), this, &GameControlReceiver::GoToMainScene, RemoteTarget::All);
}

void GameControlReceiver::SendDuQuan(int DuQuanIndex) {
    RPCSender::CallRPC(photonView.Get(), this, &GameControlReceiver::OnGetDuQuan, RemoteTarget::All,
                       DuQuanIndex);
}

// The one sender here that uses the buffered target; the other four send to plain All.
void GameControlReceiver::SendPlaneLeftRight(engine::Vector3 LeftPos, engine::Vector3 RightPos) {
    RPCSender::CallRPC(photonView.Get(), this, &GameControlReceiver::OnGetPlaneLeftRight,
                       RemoteTarget::AllBuffered, LeftPos, RightPos);
}

void GameControlReceiver::SendTriggerID(float TriggerIndex) {
    RPCSender::CallRPC(photonView.Get(), this, &GameControlReceiver::OnGetTriggerID, RemoteTarget::All,
                       TriggerIndex);
}

void GameControlReceiver::SendPlanePos(engine::Vector3 PlanePos) {
    RPCSender::CallRPC(photonView.Get(), this, &GameControlReceiver::OnGetPlanePos, RemoteTarget::All,
                       PlanePos);
}

// --- Receivers -----------------------------------------------------------------------------------

void GameControlReceiver::GoToMainScene() {
    // Only a waiting room switches; a client already in the match ignores a late call.
    if (engine::Context::Current().ActiveScene().name != "WaitScene") return;
    SrealControlSyem* control = Controller();
    if (!control) {
        // The waiting room's controller is not up yet: remember the switch for its preload.
        if (!SrealControlSyem::IsMasterClient()) goToMainPending_ = true;
        // The flag then waits until TakeGoToMainPending reads it or the next scene load clears it.
        return;
    }
    // A controller that is no longer waiting ignores the call, and no flag is left behind for it.
    if (control->isWait) control->GoToMainScene();
}

// Sets the same flag as an early GoToMainScene but without the scene and master tests, so the
// caller decides when it applies.
void GameControlReceiver::RememberGoToMain() {
    goToMainPending_ = true;
}

void GameControlReceiver::OnGetDuQuan(int DuQuanIndex) {
    // The sign is tested before the controller is looked up, because while the room is waiting, or
    // the centre list is empty, this is the only check made.
    if (DuQuanIndex < 0) {
        engine::LogWarning("GameControlReceiver.OnGetDuQuan: refused negative index " +
                           std::to_string(DuQuanIndex));
        return;
    }
    // Once the match scene runs, the index must name one of its circle centres.
    SrealControlSyem* control = Controller();
    // The cast to size_t relies on the negative case having returned already. With 5 centres,
    // index 4 is stored and 5 is refused.
    if (control && !control->isWait && !control->duQuanPos.empty() &&
        static_cast<size_t>(DuQuanIndex) >= control->duQuanPos.size()) {
        engine::LogWarning("GameControlReceiver.OnGetDuQuan: refused index " + std::to_string(DuQuanIndex) +
                           " beyond the " + std::to_string(control->duQuanPos.size()) + " circle centres");
        return;
    }
    duQuanIndex_ = DuQuanIndex;
}

void GameControlReceiver::OnGetPlaneLeftRight(engine::Vector3 LeftPos, engine::Vector3 RightPos) {
    if (!LeftPos.IsFinite() || !RightPos.IsFinite()) {
        engine::LogWarning("GameControlReceiver.OnGetPlaneLeftRight: refused a line that is not finite");
        return;
    }
    // Both ends were checked before either is written, so a refused call cannot leave one new end
    // beside one old one.
    planeLeft_ = LeftPos;
    planeRight_ = RightPos;
}

void GameControlReceiver::OnGetTriggerID(float TriggerIndex) {
    if (!engine::Mathf::IsFinite(TriggerIndex)) {
        engine::LogWarning("GameControlReceiver.OnGetTriggerID: refused a value that is not finite");
        return;
    }
    // Any finite value is accepted, negative ones included; -1 is also what Awake sets.
    triggerID_ = TriggerIndex;
}

void GameControlReceiver::OnGetPlanePos(engine::Vector3 PlanePos) {
    if (!PlanePos.IsFinite()) {
        engine::LogWarning("GameControlReceiver.OnGetPlanePos: refused a point that is not finite");
        return;
    }
    planePos_ = PlanePos;
}

void GameControlReceiver::GetConnectPlayer() {
    net::RoomClient* room = nullptr;
    if (net::NetworkService* service = net::NetworkService::Of(engine::Context::Current()))
        room = &service->Session();
    // Falls back to 0 without a network service or outside a room. The result is a snapshot and
    // does not follow later joins or leaves.
    connectPlayer = room && room->InRoom() ? static_cast<int>(room->Players().size()) : 0;
}

bool GameControlReceiver::IsCurNameRepeat(const std::string& CurName) const {
    return std::find(useNameList.begin(), useNameList.end(), CurName) != useNameList.end();
}

void RegisterGameControlReceiver(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    using G = GameControlReceiver;
    // The registered names match the five methods the senders pass to CallRPC; a new sender needs
    // its receiver added here with a policy.
    reg.Component<G>("GameControlReceiver");
    reg.Remote<&G::GoToMainScene>("GoToMainScene", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetDuQuan>("OnGetDuQuan", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetPlaneLeftRight>("OnGetPlaneLeftRight", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetTriggerID>("OnGetTriggerID", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetPlanePos>("OnGetPlanePos", ReceivePolicy::MasterOnly);
}

}  // namespace game
