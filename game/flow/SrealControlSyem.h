#pragma once
// SrealControlSyem: the online match controller.
//
// One instance lives in each online scene. In "WaitScene" it runs the waiting room: the local
// player's avatar, the countdown, closing the room, creating the plane, preloading "MainScene"
// with activation held and switching every client to it together. In "MainScene" it runs the
// match. It is the scene singleton through which the other subsystems read the phase of the
// match, the live combatants and the alive count, and it owns a scene network view (with the
// same id in both scenes and on every client) through which the room's clients exchange the
// match-wide values.
//
// Authority: the master client runs the countdown (sending SetWaitTime each second), closes
// the room below 13 s, creates the plane below 7 s with its flight line sent buffered through
// the plane's own view, and activates its preload below 1 s; the room-state relay then
// releases the other clients (GoToMainScene). A client that becomes master carries on with the
// countdown value it last received.
//
// Choices and safe forms:
// - Receivers whose only senders are the master (SetAliveCount, SetSafeAreaPos, SetSpeed,
//   SetWaitTime, SetBombUIOn, BombClear, SetDownPosIndex, SetAIActive, CreateBomb) are
//   registered master-only; SetBegin only accepts true. Values from the wire are checked
//   (finite floats and points, indices within their lists) and refused with a log line.
// - RandomReportDeathInfo and SetCanBomb have no sender in the game, so they are plain methods,
//   not remote receivers.
// - A new master adopts a plane that already exists (the old master's room object) instead of
//   creating a second one.
// - A stored skin index outside playerPrefabs falls back to 0.
// - A GoToMainScene that reaches the waiting room before its preload exists is remembered by
//   the relay and honoured as soon as the preload starts.
// - The room is asked to close only while it still reads open (the request is idempotent; the
//   flag changes when the room's answer arrives).
// Trace: "room_close" when the master closes the room, "plane_create" with the flight line,
// "match_switch" when a client lets the match scene activate.
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "game/flow/MatchControllerBase.h"
#include "net/NetworkView.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SrealControlSyem : public MatchControllerBase {
  public:
    static engine::Ref<SrealControlSyem>& Instance() { return engine::InstanceSlot<SrealControlSyem>(); }

    // --- Online-only data ----------------------------------------------------------------------
    engine::Ref<engine::GameObject> planeObj;                       // not used
    bool useTrueCount = false;                                      // not used
    std::vector<engine::Ref<engine::GameObject>> playerObjList;     // every live combatant
    std::vector<engine::Ref<engine::GameObject>> deathAIObjList;    // retired bots kept for reuse
    std::vector<engine::Ref<engine::GameObject>> createAITriggers;  // not used
    int roomPlayerCount = 0;                                        // the room's player count at match start
    int DuQuanWave = 0;                                             // circle stage
    bool _1Done = false, _2Done = false, _3Done = false, _4Done = false;
    // Circle waves: seconds without shrinking before wave N may start, the alive count at or
    // below which it may start, and the seconds it takes.
    int Wave1Time = 150, Wave2Time = 60, Wave3Time = 60, Wave4Time = 60;
    int Wave1Alive = 70, Wave2Alive = 50, Wave3Alive = 30, Wave4Alive = 10;
    float Wave1ScaleTime = 60, Wave2ScaleTime = 60, Wave3ScaleTime = 60, Wave4ScaleTime = 60;
    float SinceLoadSceneTimer = 0;             // seconds without shrinking
    int ping = 0;                              // last network delay, milliseconds
    int createAICount = 0;                     // not used
    engine::Ref<net::NetworkView> photonView;  // the controller's own view
    bool spectating = false;
    std::string HurtTargetName;  // the last attacker of the local character

    // --- Properties ------------------------------------------------------------------------------
    int PingValue() const { return ping; }
    void PingValue(int value);  // stores it and shows it in the HUD
    // Whether this client is the room's master client (false outside a room).
    static bool IsMasterClient();

    // --- Engine callbacks ------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- Waiting room ------------------------------------------------------------------------------
    // 3 s after start, master only: one bot avatar at the first waiting-room spawn point.
    void CreatEnemy();
    // The relay's scene switch: lets the held preload activate on a client that is not the
    // master; remembered when the preload does not exist yet.
    void GoToMainScene();

    // --- Remote-call receivers ---------------------------------------------------------------------
    void ReportDeathInfo(std::string KillerName, std::string VictimName, int KillType);
    void SetAliveCount(float LeftAliveCount);
    void SetSafeAreaPos(engine::Vector3 value);
    void SetSpeed(float _Wave2Speed, float _Wave2MoveSpeed, float _Wave3Speed, float _Wave3MoveSpeed,
                  float _Wave4Speed, float _Wave4MoveSpeed);
    void SetWaitTime(float WaitSec);
    void SetBombUIOn(int BombIndex, engine::Vector3 BombCanvasPos);
    void BombClear();
    void SetBegin(bool value);
    void SetDownPosIndex(int value);
    void SetAIActive(int PhotonViewID, engine::Vector3 ActivePos);
    void CreateBomb(engine::Vector3 BombPos);

    // No sender in the game: plain methods, not reachable from the room.
    void RandomReportDeathInfo(std::string KillerName, std::string VictimName, int KillType);
    void SetCanBomb(bool value);

    // --- Senders used by other parts -----------------------------------------------------------------
    // On the master: SetAliveCount(aliveCount) to All; elsewhere nothing.
    void SendAliveCount();
    // ReportDeathInfo with the three values to All.
    void SetKillReport(std::string KillerName, std::string VictimName, int KillType);

    // The wave speeds received or computed (read by the circle).
    float WaveSpeed(int wave) const;
    float WaveMoveSpeed(int wave) const;

    // Bounds on values from the wire.
    static constexpr float MaxWaitSeconds = 86400.0f;
    static constexpr float MaxAliveCount = 100000.0f;
    static constexpr float MaxWireSpeed = 1.0e6f;
    static constexpr float MaxWirePosition = 1.0e6f;

  private:
    void StartPreload();
    void UpdateWaitingRoom();
    void CreatePlaneIfDue();
    void AllowActivation(const char* by);
    static bool IsSaneWirePoint(engine::Vector3 p);

    // Fixed wave target scales.
    float Wave1localScale = 2.5f, Wave2localScale = 1.5f, Wave3localScale = 0.5f, Wave4localScale = 0.2f;
    float Wave1Speed = 0, Wave2Speed = 0, Wave3Speed = 0, Wave4Speed = 0;
    float Wave1MoveSpeed = 0, Wave2MoveSpeed = 0, Wave3MoveSpeed = 0, Wave4MoveSpeed = 0;
    int planeCreateAILimit = 100;  // limit on paratrooper indices
    bool roomCloseTraced_ = false;
    bool planeCreateFailed_ = false;
};

// Registers SrealControlSyem's configurable fields and the methods called on it by name.
void RegisterSrealControlSyem(engine::TypeRegistry& registry);

}  // namespace game
