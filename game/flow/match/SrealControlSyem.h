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
// Match scene (every client, one frame update in this order): timers and the first circle, the
// safe-area step, stage tracking, the shrink waves, the shrink warning, the plane flight, then
// on the master alone the paratrooper schedule, the bombing-zone close check, the bombing
// zone, the random bot kill, the airdrop and the end check (key K runs DeathPenalty), then the
// spectating re-pick and the network delay. The kill feed, the published alive count,
// spectating, the end routine and the end-screen, pause and big-map buttons follow the frame.
//
// Choices and safe forms:
// - Receivers whose only senders are the master (SetAliveCount, SetSafeAreaPos, SetSpeed,
//   SetWaitTime, SetBombUIOn, BombClear, SetDownPosIndex, SetAIActive, CreateBomb) are
//   registered master-only; SetBegin only accepts true. Values from the wire are checked
//   (finite floats and points, indices within their lists) and refused with a log line.
// - ReportDeathInfo is open to every player, but a line is kept only when it comes from the
//   master or from a player who owns a character named VictimName (the victim's own client
//   reports its death); names over 64 characters are refused.
// - RandomReportDeathInfo and SetCanBomb have no sender in the game, so they are plain methods,
//   not remote receivers.
// - A new master adopts a plane that already exists (the old master's room object) instead of
//   creating a second one, flies it on from the pose it last received and destroys it once.
// - A stored skin index outside playerPrefabs falls back to 0.
// - A GoToMainScene that reaches the waiting room before its preload exists is remembered by
//   the relay and honoured as soon as the preload starts.
// - The room is asked to close only while it still reads open (the request is idempotent; the
//   flag changes when the room's answer arrives).
// - Waves: no wave runs before the first circle is set (DuQuanWave 0), and one frame's scale
//   step is clamped to land on the wave's target, so a long frame cannot step past the narrow
//   windows that stage tracking and the safe-area step look for; a started wave goes on until
//   it lands (the safe-area step restarts the wave timer a few frames before, its window being
//   wider than a step), so every wave ends exactly on its target scale. A wave heads for the
//   safe area that stood when it started and its last step lands the centre there, so every
//   client's circle ends where the master's does, and a safe area that arrives for the next
//   wave while this client is a frame behind cannot pull it off. A wave whose speeds are not
//   known yet (0) does not count as shrinking. Wave N > 1 starts only after this client's
//   safe-area step of wave N - 1 (which restarts the wave timer): a client a frame behind the
//   master gets the next wave's speeds while its timer still holds the time before the last
//   wave, and would otherwise start the next wave at once, a whole wave early.
// - Wave 1's speeds on a client that is not the master are measured against the master's safe
//   area: at the first circle when SetSafeAreaPos came first, else when it arrives.
// - The jump runs once per match; a player still aboard when its copy of the plane goes jumps
//   at once from the last jump point the plane gave.
// - Hand-over: SetBombUIOn records the zone point and bombReady, and CreateBomb counts
//   bombCreatCount, on every client (the master counts its silent ticks itself), so a new
//   master finishes the announced zone; a zone clears once bombCreatCount reaches bombCount.
//   The paratroopers go on from the last SetDownPosIndex. Every copy of an online crate, at its
//   start, hands itself to AirdropStarted (timer reset, landing point, airdrop notice).
// - DeathPenalty picks among the listed bots only; with none it does nothing, sends no count
//   and the random wait is drawn again.
// - The end: the master's end check and a survivor whose client is not the master (the
//   master's SetAliveCount bringing the count to 1 while its character lives) start one end
//   routine per match; the end panel opens once per match (OpenEndPanel), never on a destroyed
//   character. The reward doubles once per end screen and only after ShowVideoBtemiq asked.
// - The match size and "no bots" come from the host's match options: the alive count starts at
//   the match size, and so does the paratrooper index limit.
// - The count at the start holds a place for every paratrooper the schedule may create (the
//   match size less the players at the start). A landing index inside that range that yields no
//   paratrooper (the plane and its jump point already gone, too few landing points, a missing
//   landing point or template, a failed creation) gives its place up: the master lowers the
//   count by one and publishes it, so the count never waits on combatants that never come.
//   With "no bots" the places are kept, as the host asked.
//
// Trace: "room_close" when the master closes the room, "plane_create" with the flight line,
// "match_switch" when a client lets the match scene activate; in the match "jump" {player,
// pos}, "match_begin" {sender}, "master_switch" {master, me}, "circle_wave" {wave, phase
// "start"|"end", centre, scale}, "safe_area" {wave, pos, by "master"|"received"}, "bomb_zone"
// {phase "announce"|"clear", point}, "bomb" {pos}, "airdrop" {view, point} (master),
// "paratrooper" {index, view} (master), "kill_feed" {killer, victim, killType}, "alive"
// {count, source "local"|"master"} when the count changes, "spectate" {target}, "exit_game" {}.
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Routine.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/shared/DamagePackage.h"
#include "net/NetworkView.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIMotor;
class DuQuanTrigger;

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
    // The alive count: writing it shows it in the HUD and traces "alive" (source "local") when
    // it changes.
    float AliveCount() const { return aliveCount; }
    void AliveCount(float value);
    int PingValue() const { return ping; }
    void PingValue(int value);  // stores it and shows it in the HUD
    // Whether this client is the room's master client (false outside a room).
    static bool IsMasterClient();

    // --- Engine callbacks ------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Match ---------------------------------------------------------------------------------
    // The local player's jump (leave button, drop zone); once per match.
    void GiveUptm();
    // The master's random bot kill among the listed bots; true when one was hit.
    bool DeathPenalty();
    // Every copy of an online crate calls this at its start: this client's airdrop timer
    // restarts, the crate gets its landing point (the paradropPos entry 200 below its creation
    // point, taken from this client's list) unless the master set one, and the airdrop notice
    // shows once.
    void AirdropStarted(engine::GameObject& crate, engine::Ref<engine::Transform>& moveTo);

    // --- Kill feed, spectating, end ----------------------------------------------------------------
    // Starts or renews spectating (the local character's death, the frame update).
    void SetDeathViewCamera();
    // Result panel, end panel, leave the room.
    void ExitGame();
    // Opens the local character's end panel, once per match; false when it was already open or
    // there is no living-or-dead character left to open it on.
    bool OpenEndPanel();
    // For the character's own end panel (its death): true the first time in a match, false once
    // an end panel has opened, so that the death and the controller never report twice.
    bool ClaimEndPanel();
    bool EndPanelOpened() const { return endPanelOpened_; }
    bool EndRoutineStarted() const { return endRoutineStarted_; }

    // --- Buttons (bound in the scene) and the host's video callback -----------------------------------
    void ShoedmMeniud();
    void AgaintoPlay();
    void GotoMainPoBt();
    void ShowVideoBtemiq();
    void OlninesCompleteVideoSussed(std::string asterdj);
    void OnSuspedm();
    void Retruned();
    void LittleMapShew();
    void BigMapLedis();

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

    // The circle's fixed wave target scales (1..4), read by tests and the circle.
    float WaveTargetScale(int wave) const;
    int PlaneCreateAILimit() const { return planeCreateAILimit; }

    // Bounds on values from the wire.
    static constexpr size_t MaxNameLength = 64;
    static constexpr float MaxWaitSeconds = 86400.0f;
    static constexpr float MaxAliveCount = 100000.0f;
    static constexpr float MaxWireSpeed = 1.0e6f;
    static constexpr float MaxWirePosition = 1.0e6f;

  private:
    // Match-scene frame update, step by step.
    void UpdateMatch();
    void SetUpFirstCircle();
    void ComputeWave1Speeds();
    void SafeAreaStep();
    void TrackStages();
    bool ShrinkWaves();
    void ShrinkWarning(bool shrinking);
    void FlyPlane();
    void ParatrooperSchedule();
    engine::Routine ParatrooperBatch();
    engine::Routine Paratrooper();
    void GiveUpParatrooperPlace(int index, const char* why);
    void BombCloseCheck();
    void BombingZone();
    void RandomBotKill();
    void Airdrop();
    void EndCheck();
    void StartEndRoutine(const char* by);
    engine::Routine EndRoutine();
    void OnMasterSwitched(int32_t master);
    void LeaveMatch(const char* scene);
    void BankReward();

    // Links to the other parts of the match (circle, safe area, plane, cameras, bots, crates,
    // the character, the host's match options). Each reads as null/zero when that part is
    // missing from the scene.
    engine::Transform* Circle() const;
    engine::Transform* SafeAreaMarker() const;
    float CircleRadius() const;
    float SafeAreaRadius() const;
    engine::Vector3 CircleRandomPos(int index, int end) const;
    void InitPlane();
    void FollowWith(engine::Transform* target);
    void SetBigMap(bool on);
    void HitBot(AIMotor& bot, const DamagePackage& package);
    void SetUpParatrooper(engine::GameObject& body, int index, engine::Vector3 moveTo);
    void SetAirdropLanding(engine::GameObject& crate, engine::Transform* point);
    void WatchCharacter(CharacterControl& watched);
    static std::string CharacterName(const CharacterControl& character);
    static bool CharacterAlive(const CharacterControl& character);
    static void OpenCharacterEndPanel(CharacterControl& character);
    static int MatchSize();
    static bool NoBots();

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
    bool pingShown_ = false;
    bool planeCreateFailed_ = false;

    // Match-scene state of this client.
    bool matchScene_ = false;                   // started in "MainScene": the match update runs
    engine::Ref<engine::Transform> circle_;     // the poison circle's transform (duQuan)
    engine::Ref<engine::Transform> safeArea_;   // the safe-area marker
    engine::Ref<DuQuanTrigger> circleTrigger_;  // the circle's trigger, when the scene has one
    bool safeAreaReceived_ = false;             // a SetSafeAreaPos has arrived
    bool wave1SpeedsPending_ = false;           // wave 1's speeds wait for the master's safe area
    int receivedSafeAreas_ = 0;
    struct WaveRun {
        bool active = false;   // shrinking, not yet landed
        engine::Vector3 goal;  // the safe area standing when it started
    };
    WaveRun waveRuns_[4];
    bool planeSeen_ = false;  // this client had a plane in the match scene
    bool planeDestroySent_ = false;
    engine::Vector3 lastJumpPoint_;
    bool hasJumpPoint_ = false;
    bool jumped_ = false;
    engine::Vector3 bombZonePoint_;  // the announced zone's point (every client)
    bool hasBombZonePoint_ = false;
    bool endRoutineStarted_ = false;
    bool endPanelOpened_ = false;
    bool videoAsked_ = false;
    bool videoDoubled_ = false;
    bool aliveFromMaster_ = false;                             // the count being written came from the master
    std::vector<engine::Ref<engine::GameObject>> candidates_;  // scratch list of spectating picks
};

// Registers SrealControlSyem's configurable fields and the methods called on it by name.
void RegisterSrealControlSyem(engine::TypeRegistry& registry);

}  // namespace game
