/*
 * Runs the online match controller: a waiting-room countdown that ends in a held scene switch, and
 * the match state that remote calls keep alike on the clients. The master counts down, closes the
 * room, creates the plane and broadcasts values; the receivers here check what arrives and store
 * it. The master role is asked for again at each use, because it can move to another client at any
 * time, so zone and bomb progress is kept on non-masters too. Start picks waiting room or match by
 * scene name, and Update then follows that choice each frame.
 */
#include "game/flow/match/SrealControlSyem.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/CharacterControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Time.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/plane/Plane.h"
#include "game/flow/startup/RPCSender.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/legacy/PlayerMoveControl.h"
#include "game/opponents/AIMotor.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace game {

namespace {

// Looked up on each call instead of cached, and can be null, so callers test the result before
// use.
net::NetworkService* Service() {
    return net::NetworkService::Of(engine::Context::Current());
}

// Gives the session only while it is in a room; null covers both "no service" and "not joined".
// Callers can therefore treat a non-null result as proof that room data such as players, ping and
// local actor may be read.
net::RoomClient* RoomInRoom() {
    net::NetworkService* service = Service();
    return service && service->Session().InRoom() ? &service->Session() : nullptr;
}

GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

// False outside a room as well, so code guarded by it does nothing when there is no connection.
// The answer can change between two frames; don't store it.
bool SrealControlSyem::IsMasterClient() {
    net::RoomClient* room = RoomInRoom();
    return room && room->IsMasterClient();
}

// pingShown_ is what lets the first value through: without it, a first ping equal to the initial
// value of the field would leave the label unwritten. Update clears the flag when the room is
// lost, so the same ping is written again after a reconnect.
void SrealControlSyem::PingValue(int value) {
    // Written every frame: the label's text is rebuilt only when the value changes.
    if (value == ping && pingShown_) return;
    ping = value;
    pingShown_ = true;
    if (GameOnThePadPanel* hud = Hud()) hud->SetPingText(value);
}

// The limit applies to each axis separately and includes MaxWirePosition itself. Receivers call
// this before they touch any state, so a refused point leaves everything as it was.
bool SrealControlSyem::IsSaneWirePoint(engine::Vector3 p) {
    return p.IsFinite() && std::fabs(p.x) <= MaxWirePosition && std::fabs(p.y) <= MaxWirePosition &&
           std::fabs(p.z) <= MaxWirePosition;
}

// --- Creation and start --------------------------------------------------------------------------

void SrealControlSyem::Awake() {
    // The instance slot is filled in Awake, ahead of the Start calls of objects that are created
    // with it, so those can already find the controller.
    Instance() = this;
    photonView = GetComponent<net::NetworkView>();
    bgmAudio = GetComponent<engine::AudioSource>();
    isLeave = false;
    isFly = false;
    HidePoisonAlarm();
}

// The order matters here: the scene branch settles isWait and the counts first, the start state is
// recorded next, and the waiting-room setup and the HUD texts at the end read the results.
void SrealControlSyem::Start() {
    engine::Context& ctx = engine::Context::Current();
    if (net::NetworkService* service = Service())
        service->masterClientSwitched.Subscribe(*this, [this](int32_t master) { OnMasterSwitched(master); });
    // Only the exact name "MainScene" selects the match. In any other scene isWait keeps the value
    // it had, and matchScene_ stays unset, so Update runs the match steps only after this branch.
    if (ctx.ActiveScene().name == "MainScene") {
        isWait = false;
        matchScene_ = true;
        // References the frame update keeps instead of looking them up.
        circle_ = duQuan ? &duQuan->transform() : nullptr;
        // Resolved here, before duQuan is switched off further down; the circle's object is kept
        // by reference and stays usable while it is inactive.
        circleTrigger_ = duQuan ? duQuan->GetComponent<DuQuanTrigger>() : nullptr;
        if (SafeArea* safe = SafeArea::Instance().Get())
            safeArea_ = &safe->transform();
        else if (engine::GameObject* marker = ctx.Find("SafeArea"))
            safeArea_ = &marker->transform();
        // The host's match size: the alive count and the paratrooper limit.
        aliveCount = static_cast<float>(MatchSize());
        // Also the upper bound that SetDownPosIndex checks against, so it has to be set before
        // paratrooper indexes arrive.
        planeCreateAILimit = MatchSize();
        if (playerConvas) playerConvas->SetActive(false);
        if (bombCanvas) bombCanvas->SetActive(false);
        if (GameOnThePadPanel* hud = Hud()) hud->SetWaitTimeOff();
        if (!duQuanPos.empty())
            randomDuQuan = engine::Random::Range(0, static_cast<int>(duQuanPos.size()) - 1);
        // The master fixes the first circle for everyone.
        if (IsMasterClient())
            if (GameControlReceiver* relay = GameControlReceiver::_instance().Get())
                relay->SendDuQuan(randomDuQuan);
        // A count taken once at match start; players who leave later don't lower it here.
        if (net::RoomClient* room = RoomInRoom()) roomPlayerCount = static_cast<int>(room->Players().size());
        if (bgmAudio) bgmAudio->Stop();
        if (duQuan) duQuan->SetActive(false);  // shown by SetBegin
    }

    RecordStartState();

    if (isWait) {
        // Scheduled on every client that is in the waiting room; the master check is made inside
        // CreatEnemy when the delay has run out, not now.
        Invoke("CreatEnemy", 3.0f);
        if (GameOnThePadPanel* hud = Hud()) hud->SetWaitTimeCount(settimefarmat(waitSeconds));
        // The local player's avatar.
        if (playerPrefabs.empty() || waitEnemyCreatPos.empty()) {
            engine::LogError(
                "SrealControlSyem: no character template or no waiting-room spawn point; no avatar");
        } else {
            // Both bounds of Range can be drawn, hence size - 1: with 4 spawn points the index is
            // 0 to 3. The emptiness check above must come first, since an empty list would give
            // the bounds 0 and -1.
            engine::Transform* spawn =
                waitEnemyCreatPos[static_cast<size_t>(engine::Random::Range(
                                      0, static_cast<int>(waitEnemyCreatPos.size()) - 1))]
                    .Get();
            // The network service creates objects by path, not by template, so the chosen template
            // is turned into its resource name under "PlayerPrefab/". characterIndex must be a
            // valid index into playerPrefabs; it isn't checked here.
            std::string path =
                "PlayerPrefab/" + ResourceName(playerPrefabs[static_cast<size_t>(characterIndex)]);
            net::NetworkService* service = Service();
            if (!service || !spawn)
                engine::LogError("SrealControlSyem: cannot create the avatar " + path);
            else
                service->Instantiate(path, spawn->position(), engine::Quaternion::identity());
        }
        if (GameOnThePadPanel* hud = Hud()) {
            hud->SetplayerPanelOn();
            hud->SetAimOn();
        }
        // A switch that was remembered earlier can allow activation inside this very call, so the
        // avatar and the HUD are set up before it.
        StartPreload();
        if (PlayerCamera* camera = PlayerCamera::Instance().Get()) camera->target = lookPos;
    }

    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(isWait ? host.OptionScene : host.GameScene);
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetAliveText(engine::FormatFloat(aliveCount));
        hud->SetKillText("0");
    }
}

// Loads the match scene in the background but holds it, so that clients change scene on the
// master's signal and not whenever their own load happens to finish. With no operation the method
// stops, and AllowActivation then has nothing to act on.
void SrealControlSyem::StartPreload() {
    operation = engine::Context::Current().LoadSceneAsync("MainScene");
    if (!operation) return;
    operation->allowSceneActivation = false;
    // A switch that reached this client before the preload existed.
    if (GameControlReceiver* relay = GameControlReceiver::_instance().Get())
        if (relay->TakeGoToMainPending() && !IsMasterClient()) AllowActivation("relay");
}

// Opens the held load once. Repeated calls return at the first line, so the master can reach this
// on several frames, or a relay call can arrive twice, and "match_switch" is still traced a single
// time per load.
void SrealControlSyem::AllowActivation(const char* by) {
    if (!operation || operation->allowSceneActivation) return;
    operation->allowSceneActivation = true;
    engine::Context::Current().Trace().Emit(
        "match_switch", {{"scene", "MainScene"}, {"by", by}, {"waitSeconds", waitSeconds}});
}

// --- Frame ---------------------------------------------------------------------------------------

void SrealControlSyem::Update() {
    if (isWait)
        UpdateWaitingRoom();
    else if (matchScene_)
        UpdateMatch();
    if (net::RoomClient* room = RoomInRoom())
        PingValue(room->Ping());
    else if (GameOnThePadPanel* hud = Hud()) {
        // Out of a room the label gets -1 directly, bypassing PingValue, so `ping` still holds the
        // last real value. Clearing pingShown_ makes the next PingValue call write even if the
        // number hasn't changed.
        hud->SetPingText(-1);
        pingShown_ = false;
    }
}

void SrealControlSyem::OnDestroy() {
    candidates_.clear();
}

// Only traces the change. No duty is handed over here: the new master picks up the countdown, room
// closing and plane creation because UpdateWaitingRoom asks for the role every frame. "me" is 0
// when this client is no longer in a room.
void SrealControlSyem::OnMasterSwitched(int32_t master) {
    net::RoomClient* room = RoomInRoom();
    engine::Context::Current().Trace().Emit("master_switch",
                                            {{"master", master}, {"me", room ? room->LocalActor() : 0}});
}

void SrealControlSyem::UpdateWaitingRoom() {
    bool master = IsMasterClient();
    if (master) {
        // The timer restarts from 0 and drops whatever ran past the second: at a steady 0.3 s per
        // frame the step comes on the fourth frame, after about 1.2 s. At most one second is taken
        // off per frame, however long the frame was.
        waitTimer += engine::Time::deltaTime();
        if (waitTimer >= 1.0f) {
            waitSeconds -= 1.0f;
            waitTimer = 0.0f;
            // The master has already lowered its own waitSeconds; SetWaitTime ignores the call
            // there and copies the value on the other clients. Sending the absolute value means a
            // client that missed one step is right again at the next.
            RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetWaitTime, RemoteTarget::All,
                               waitSeconds);
        }
        // At 13 the room is still open; the step to 12 closes it. The test repeats each frame and
        // looks at the room's own open flag, so a client that becomes master below 13 closes a
        // room its predecessor left open. roomCloseTraced_ limits the trace line, not the closing.
        if (waitSeconds < 13.0f) {
            net::RoomClient* room = RoomInRoom();
            if (room && room->CurrentRoom().open) {
                room->SetRoomOpen(false);
                if (!roomCloseTraced_) {
                    roomCloseTraced_ = true;
                    engine::Context::Current().Trace().Emit(
                        "room_close", {{"room", room->CurrentRoom().name}, {"waitSeconds", waitSeconds}});
                }
            }
        }
        if (waitSeconds < 7.0f) CreatePlaneIfDue();
    }
    // Needs both the countdown and the load: if the load is late, the test simply passes on a
    // later frame. A held load reports 0.9 until activation is allowed. Other clients never switch
    // from here; they wait for GoToMainScene.
    if (waitSeconds < 1.0f && master && operation && operation->progress() == 0.9f) AllowActivation("master");
    if (GameOnThePadPanel* hud = Hud())
        hud->SetWaitTimeCount(waitSeconds < 1.0f ? std::string("LOADING...") : settimefarmat(waitSeconds));
}

// Called every frame below 7 s, so each early return matters: a known plane, an existing one and a
// failed creation all end the call before a second plane could be made.
void SrealControlSyem::CreatePlaneIfDue() {
    if (plane) return;
    // A client that became master after the plane was made takes the one that exists.
    if (Plane* existing = Plane::Instance().Get()) {
        plane = &existing->gameObject();
        return;
    }
    net::NetworkService* service = Service();
    if (!service || planeCreateFailed_) return;
    engine::GameObject* created =
        service->InstantiateRoomObject("Plane", left, engine::Quaternion::identity());
    if (!created) {
        // Logged once; asking every frame would only repeat the failure.
        engine::LogError("SrealControlSyem: the plane could not be created");
        planeCreateFailed_ = true;
        return;
    }
    plane = created;
    // A route pairs the left and right points of the same index, so the shorter list sets the
    // number of routes: 5 left and 3 right points give 3 routes, index 0 to 2. An empty entry
    // leaves that end of the line at its previous value.
    size_t routes = std::min(leftWayPoints.size(), rightWayPoints.size());
    if (routes == 0) {
        engine::LogError("SrealControlSyem: no plane way points; the plane keeps no flight line");
        return;
    }
    size_t c = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(routes) - 1));
    if (leftWayPoints[c]) left = leftWayPoints[c]->position();
    if (rightWayPoints[c]) right = rightWayPoints[c]->position();
    net::NetworkView* view = created->GetComponent<net::NetworkView>();
    engine::Context::Current().Trace().Emit("plane_create", {{"view", view ? view->ViewId() : 0},
                                                             {"left", Json(left)},
                                                             {"right", Json(right)},
                                                             {"waitSeconds", waitSeconds}});
    // The plane was created at the old `left`, before the route was drawn. This call hands the
    // final line to the plane on the clients, so it has to come after both ends are set.
    RPCSender::CallRPC(view, created->GetComponent<Plane>(), &Plane::SetFlyPointa, RemoteTarget::AllBuffered,
                       left, right);
}

// --- Waiting room ----------------------------------------------------------------------------------

void SrealControlSyem::CreatEnemy() {
    // Checked when the 3 s have passed, since the role or the scene may have changed meanwhile.
    // One client creating a room object gives a single shared bot; without the check each client
    // would add its own.
    if (!IsMasterClient()) return;
    if (engine::Context::Current().ActiveScene().name != "WaitScene") return;
    if (enemyPrefabs.empty() || waitEnemyCreatPos.empty() || !waitEnemyCreatPos.front()) {
        engine::LogError("SrealControlSyem: no bot template or spawn point for the waiting room");
        return;
    }
    const engine::Template& chosen = enemyPrefabs[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(enemyPrefabs.size()) - 1))];
    if (net::NetworkService* service = Service())
        service->InstantiateRoomObject("EnemyWaitScenePrefabs/" + ResourceName(chosen),
                                       waitEnemyCreatPos.front()->position(), engine::Quaternion::identity());
}

// The master's signal for the others. It can arrive before StartPreload has made the operation;
// the relay then remembers it, and StartPreload collects it once the load exists.
void SrealControlSyem::GoToMainScene() {
    if (IsMasterClient()) return;
    if (!operation) {
        if (GameControlReceiver* relay = GameControlReceiver::_instance().Get()) relay->RememberGoToMain();
        return;
    }
    AllowActivation("relay");
}

// --- Receivers -----------------------------------------------------------------------------------

void SrealControlSyem::SetAliveCount(float LeftAliveCount) {
    // There is no lower bound: zero and negative counts pass this test and are raised to 1 below.
    if (!engine::Mathf::IsFinite(LeftAliveCount) || LeftAliveCount > MaxAliveCount) {
        engine::LogWarning("SrealControlSyem.SetAliveCount: refused a count that is not a sane number");
        return;
    }
    // The flag is up only around the AliveCount calls, marking the change as one the master sent.
    // Both calls must stay between the two assignments.
    aliveFromMaster_ = true;
    AliveCount(LeftAliveCount);
    if (aliveCount <= 1.0f) AliveCount(1.0f);
    aliveFromMaster_ = false;
    // A survivor on a client that is not the master has no end check of its own.
    if (aliveCount == 1.0f && !IsMasterClient())
        if (CharacterControl* character = playingCharacter.Get(); character && CharacterAlive(*character))
            StartEndRoutine("survivor");
}

// The marker is moved before the wave 1 speeds are computed, because that computation was put off
// until the safe area was known. The trace uses the number of safe areas received so far as the
// wave number.
void SrealControlSyem::SetSafeAreaPos(engine::Vector3 value) {
    if (!IsSaneWirePoint(value)) {
        engine::LogWarning("SrealControlSyem.SetSafeAreaPos: refused a point that is not finite");
        return;
    }
    engine::Transform* marker = SafeAreaMarker();
    if (!marker)
        if (engine::GameObject* found = engine::Context::Current().Find("SafeArea"))
            marker = &found->transform();
    if (marker) marker->SetPosition(value);
    safeAreaReceived_ = true;
    ++receivedSafeAreas_;
    engine::Context::Current().Trace().Emit(
        "safe_area", {{"wave", receivedSafeAreas_}, {"pos", Json(value)}, {"by", "received"}});
    // Wave 1's speeds waited for the master's safe area.
    if (wave1SpeedsPending_) ComputeWave1Speeds();
}

// All six values are checked before the first is stored, so one bad number refuses the whole set
// and never leaves old and new speeds mixed. Wave 1 isn't part of the call: its speeds are
// computed locally. Negative values within the limit are accepted.
void SrealControlSyem::SetSpeed(float _Wave2Speed, float _Wave2MoveSpeed, float _Wave3Speed,
                                float _Wave3MoveSpeed, float _Wave4Speed, float _Wave4MoveSpeed) {
    for (float v :
         {_Wave2Speed, _Wave2MoveSpeed, _Wave3Speed, _Wave3MoveSpeed, _Wave4Speed, _Wave4MoveSpeed}) {
        if (!engine::Mathf::IsFinite(v) || std::fabs(v) > MaxWireSpeed) {
            engine::LogWarning("SrealControlSyem.SetSpeed: refused speeds that are not sane numbers");
            return;
        }
    }
    Wave2Speed = _Wave2Speed;
    Wave2MoveSpeed = _Wave2MoveSpeed;
    Wave3Speed = _Wave3Speed;
    Wave3MoveSpeed = _Wave3MoveSpeed;
    Wave4Speed = _Wave4Speed;
    Wave4MoveSpeed = _Wave4MoveSpeed;
}

void SrealControlSyem::SetWaitTime(float WaitSec) {
    // The master keeps its own countdown.
    if (IsMasterClient()) return;
    // The limit is on the magnitude, so small negative values pass: the master goes on counting
    // below 0 while the load is held, and sends -1, -2 and so on.
    if (!engine::Mathf::IsFinite(WaitSec) || std::fabs(WaitSec) > MaxWaitSeconds) {
        engine::LogWarning("SrealControlSyem.SetWaitTime: refused a countdown that is not a sane number");
        return;
    }
    waitSeconds = WaitSec;
}

void SrealControlSyem::SetBombUIOn(int BombIndex, engine::Vector3 BombCanvasPos) {
    (void)BombIndex;  // the zone is given by its point
    if (!IsSaneWirePoint(BombCanvasPos)) {
        engine::LogWarning("SrealControlSyem.SetBombUIOn: refused a point that is not finite");
        return;
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetBombTextOn();
    if (bombCanvas) {
        bombCanvas->transform().SetPosition(BombCanvasPos);
        if (!bombCanvas->activeSelf()) bombCanvas->SetActive(true);
    }
    // Every client keeps the zone, so that a new master can finish it.
    bombZonePoint_ = BombCanvasPos;
    hasBombZonePoint_ = true;
    bombReady = true;
    engine::Context::Current().Trace().Emit("bomb_zone",
                                            {{"phase", "announce"}, {"point", Json(BombCanvasPos)}});
}

// Resets both the candidate list and the tick state, so the next zone starts from a zero timer and
// count. The trace reads bombZonePoint_ before the zone is marked as gone.
void SrealControlSyem::BombClear() {
    if (bombCanvas) bombCanvas->SetActive(false);
    useBombPos.clear();
    bombTimer = 0.0f;
    bombCreatCount = 0;
    hasBombIndex = false;
    bombReady = false;
    engine::Context::Current().Trace().Emit("bomb_zone",
                                            {{"phase", "clear"}, {"point", Json(bombZonePoint_)}});
    hasBombZonePoint_ = false;
}

void SrealControlSyem::SetBegin(bool value) {
    // The match only ever begins; nobody may un-begin it.
    if (!value) {
        engine::LogWarning("SrealControlSyem.SetBegin: refused false");
        return;
    }
    // In a room, only a player who has a character in the match may start it.
    int32_t sender = 0;
    // During a remote call the sender is the calling actor, who must own a CharacterControl or a
    // PlayerMoveControl. With no current call this is a local one: the local actor is taken
    // without that check, and outside a room the sender stays 0.
    if (net::NetworkService* service = Service()) {
        if (const auto* call = service->CurrentCall();
            call && !service->ActorOwnsObjectWith<CharacterControl>(call->actor) &&
            !service->ActorOwnsObjectWith<PlayerMoveControl>(call->actor)) {
            engine::LogWarning("SrealControlSyem.SetBegin: refused from player " +
                               std::to_string(call->actor) + ", who has no character");
            return;
        } else if (call) {
            sender = call->actor;
        } else if (net::RoomClient* room = RoomInRoom()) {
            sender = room->LocalActor();
        }
    }
    // The trace is tied to the first begin; later calls set the same values again and change
    // nothing else.
    if (!isBegin) engine::Context::Current().Trace().Emit("match_begin", {{"sender", sender}});
    isBegin = true;
    if (duQuan) duQuan->SetActive(true);
}

// Both ends are allowed: with a limit of 30, values from -1 to 30 are stored, and -2 or 31 is
// refused.
void SrealControlSyem::SetDownPosIndex(int value) {
    if (value < -1 || value > planeCreateAILimit) {
        engine::LogWarning("SrealControlSyem.SetDownPosIndex: refused index " + std::to_string(value));
        return;
    }
    downPosIndex = value;
}

// The bot is found by its network view id, the one identity the clients share; list positions may
// differ between them. Entries whose object is gone are skipped, and an id that isn't found does
// nothing. The entry stays in deathAIObjList.
void SrealControlSyem::SetAIActive(int PhotonViewID, engine::Vector3 ActivePos) {
    if (!IsSaneWirePoint(ActivePos)) {
        engine::LogWarning("SrealControlSyem.SetAIActive: refused a point that is not finite");
        return;
    }
    for (auto& entry : deathAIObjList) {
        engine::GameObject* bot = entry.Get();
        if (!bot) continue;
        net::NetworkView* view = bot->GetComponent<net::NetworkView>();
        if (!view || view->ViewId() != PhotonViewID) continue;
        bot->SetActive(true);
        if (AIMotor* motor = bot->GetComponent<AIMotor>()) motor->SetWeaponOnActive(false);
        bot->transform().SetPositionAndRotation(ActivePos, engine::Quaternion::identity());
        return;
    }
}

void SrealControlSyem::CreateBomb(engine::Vector3 BombPos) {
    if (!IsSaneWirePoint(BombPos)) {
        engine::LogWarning("SrealControlSyem.CreateBomb: refused a point that is not finite");
        return;
    }
    // Counted on every client, so that a new master knows how far the zone has gone.
    bombCreatCount += 1;
    engine::Context::Current().Trace().Emit("bomb", {{"pos", Json(BombPos)}});
    // Comes after the count on purpose of order: a client without a template still counts the bomb
    // and stays in step with the others.
    if (bombPre.empty()) {
        engine::LogError("SrealControlSyem.CreateBomb: no bomb template");
        return;
    }
    engine::Context::Current().Instantiate(bombPre, BombPos, engine::Quaternion::identity());
}

// Shows a kill line on this client only, unlike SetKillReport, which sends one to the room.
// Restarting reportTimer gives a new line its full display time even if the previous one is still
// up.
void SrealControlSyem::RandomReportDeathInfo(std::string KillerName, std::string VictimName, int KillType) {
    if (GameOnThePadPanel* hud = Hud()) hud->SetKillReport(KillerName, VictimName, KillType);
    reportTimer = 0.0f;
    isReport = true;
}

void SrealControlSyem::SetCanBomb(bool value) {
    canBomb = value;
}

// --- Senders -------------------------------------------------------------------------------------

void SrealControlSyem::SendAliveCount() {
    // The value is broadcast by the master alone; receivers take it as it stands, so a second
    // sender would overwrite the match's count.
    if (!IsMasterClient()) return;
    RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetAliveCount, RemoteTarget::All,
                       aliveCount);
}

// Has no master check, since the client that saw the death reports it. The names are taken by
// value and moved on, so they must not be read after the call.
void SrealControlSyem::SetKillReport(std::string KillerName, std::string VictimName, int KillType) {
    RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::ReportDeathInfo, RemoteTarget::All,
                       std::move(KillerName), std::move(VictimName), KillType);
}

// Waves are numbered from 1; 0 or a number above 4 gives speed 0, so an unknown wave stands still.
float SrealControlSyem::WaveSpeed(int wave) const {
    switch (wave) {
        case 1:
            return Wave1Speed;
        case 2:
            return Wave2Speed;
        case 3:
            return Wave3Speed;
        case 4:
            return Wave4Speed;
        default:
            return 0.0f;
    }
}

float SrealControlSyem::WaveMoveSpeed(int wave) const {
    switch (wave) {
        case 1:
            return Wave1MoveSpeed;
        case 2:
            return Wave2MoveSpeed;
        case 3:
            return Wave3MoveSpeed;
        case 4:
            return Wave4MoveSpeed;
        default:
            return 0.0f;
    }
}

// The strings are the lookup names: Invoke("CreatEnemy") depends on the one registered here, so
// renaming a method means changing its string and its users together. The receive policy decides
// who may call; the MasterOnly receivers themselves check only the values. A new receiver needs
// both parts.
void RegisterSrealControlSyem(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    using S = SrealControlSyem;
    auto controller = reg.Component<S>("SrealControlSyem");
    RegisterMatchControllerFields(controller);
    controller.Field("Wave1Time", &S::Wave1Time)
        .Field("Wave2Time", &S::Wave2Time)
        .Field("Wave3Time", &S::Wave3Time)
        .Field("Wave4Time", &S::Wave4Time)
        .Field("Wave1Alive", &S::Wave1Alive)
        .Field("Wave2Alive", &S::Wave2Alive)
        .Field("Wave3Alive", &S::Wave3Alive)
        .Field("Wave4Alive", &S::Wave4Alive)
        .Field("Wave1ScaleTime", &S::Wave1ScaleTime)
        .Field("Wave2ScaleTime", &S::Wave2ScaleTime)
        .Field("Wave3ScaleTime", &S::Wave3ScaleTime)
        .Field("Wave4ScaleTime", &S::Wave4ScaleTime);
    // Scheduled by name 3 s after the waiting room starts.
    reg.Method<&S::CreatEnemy>("CreatEnemy");
    // Buttons bound in the scene.
    reg.Method<&S::GiveUptm>("GiveUptm");
    reg.Method<&S::ShoedmMeniud>("ShoedmMeniud");
    reg.Method<&S::AgaintoPlay>("AgaintoPlay");
    reg.Method<&S::GotoMainPoBt>("GotoMainPoBt");
    reg.Method<&S::ShowVideoBtemiq>("ShowVideoBtemiq");
    reg.Method<&S::OnSuspedm>("OnSuspedm");
    reg.Method<&S::Retruned>("Retruned");
    reg.Method<&S::LittleMapShew>("LittleMapShew");
    reg.Method<&S::BigMapLedis>("BigMapLedis");
    // The host's rewarded-video callback.
    reg.HostCallback<&S::OlninesCompleteVideoSussed>("OlninesCompleteVideoSussed");
    // Kill lines come from whichever client saw the death.
    reg.Remote<&S::ReportDeathInfo>("ReportDeathInfo", ReceivePolicy::AnySender);
    // The landing character's client announces the begin; the receiver accepts only true.
    reg.Remote<&S::SetBegin>("SetBegin", ReceivePolicy::AnySender);
    // Match-wide values that only the master decides.
    reg.Remote<&S::SetAliveCount>("SetAliveCount", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetSafeAreaPos>("SetSafeAreaPos", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetSpeed>("SetSpeed", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetWaitTime>("SetWaitTime", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetBombUIOn>("SetBombUIOn", ReceivePolicy::MasterOnly);
    reg.Remote<&S::BombClear>("BombClear", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetDownPosIndex>("SetDownPosIndex", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetAIActive>("SetAIActive", ReceivePolicy::MasterOnly);
    reg.Remote<&S::CreateBomb>("CreateBomb", ReceivePolicy::MasterOnly);
}

}  // namespace game
