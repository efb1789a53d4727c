#pragma once
// SingledModeContraled: the offline match controller (one local player against computer
// enemies, no network).
//
// One instance lives in each offline scene. In "WaitScene_Offline" it runs the waiting room: a
// random countdown of 20 to 39 s on the HUD, the local player's character and the waiting
// room's enemies as local copies, and the preload of "MainScene_Offline" with activation held;
// once the countdown is below 1 s and the preload reports 0.9, activation is allowed and the
// match scene takes over at the scene-load step of that frame. In "MainScene_Offline" it runs
// the match. It shares its phase flags, scene references, templates, timers and reward fields
// with the online controller through MatchControllerBase; what is its own is the enemy lists
// and a triggerID that starts at 0.
//
// Choices:
// - Everything is local: copies come from the templates themselves (no resource prefix such
//   as the online "PlayerPrefab/"), and the countdown needs no master; this client is the
//   whole match.
// - The waiting room always creates the first character template, whatever skin is stored.
// - The plane is a scene object of the match scene: its route (a start point and,
//   independently drawn, an end point) is chosen at creation and the plane is put at its start.
//   A scene without way points draws nothing, so the waiting room's random draws are the
//   countdown and the spawn point only.
// - Missing scene data (no character template, no spawn point, no enemy templates) is logged
//   and skipped; the countdown and the switch still run.
// - "LOADING..." shows only once the countdown is below 0, so 0:00 stays up while the load
//   is held; the switch itself is not delayed by that text.
// Trace: "match_switch" {scene, by: "offline", waitSeconds} when activation is allowed.
//
// The match scene's frame update, in order: the begun timers and the circle's placement, the
// safe-area marker scale, the six circle stages (each applying stage takes 0.01 of scale per
// second; the last applying one sets the poison damage and paraDistance; the sixth stops
// bombing for good), the poison alarm, the plane's flight to `right`, paratrooper batches
// every 5 s once the plane is over the drop zone (four drops each, 1..7 s apart, onto the
// landing points from 44 down to 0), the bombing zone, the invented kill lines, the airdrop,
// the end routine (once, 2 s after one is left with the player alive) and the K key.
//
// More choices and safe forms:
// - The final zone (triggerID) is the offline spawn zone that the drawn centre's DuQuanPos
//   links; a centre without one keeps 0 (logged).
// - The jump (GiwedUpeds) runs once per match: a second call (button and drop zone in the same
//   frame, or the host's practice start after a jump) is logged and ignored, so there is never
//   a second player character. When the plane reaches its end point with the player still
//   aboard, the jump runs before the plane is destroyed: a destroyed plane raises no trigger
//   exit, and the jump point is the plane's child.
// - A bombing zone that comes due with no point within paraDistance announces nothing, but its
//   ticks still run (without bombs) until bombCount of them, then it clears and bombTimer
//   restarts, as online; the silent zone counts as chosen, so the candidate walk runs once
//   per zone, not every frame. A zone ends once bombCreatCount reaches bombCount (a bombCount of
//   0 or less ends it at the first tick).
// - Indexed scene data is checked where it is read: a paratrooper whose landing point is
//   missing, an empty template list or a missing template skips that creation with a log line.
// - The HUD's buttons are wired to this controller at start, in code (the HUD template is
//   shared by both match modes, and its buttons cannot name the scene's controller): leave
//   (GiwedUpeds), double reward (GsingelVCidasl), back to the menu (MeduiseShowed), play again
//   (AgainDoGamed), pause (SidnSupedseut), resume (Readkeiutb), leave the match (GoDoMaiend),
//   and the minimap and big map, when they carry a button (MaoopOnChangedbtm).
// - The rewarded-video callback doubles once per match (there is one end panel per match); a
//   second call is logged and ignored.
// - OnGetEnemy skips entries of dieEnemyList whose object is gone, and returns null (logged)
//   when there is nothing to reuse and no template to copy.
//
// Trace (mode "offline" where the online loop uses the same kinds):
//   "jump" {mode, player (the name the character's own events carry), pos,
//       by: "button"|"drop_zone"|"route_end"}
//   "circle_stage" {stages: [applying stage numbers], alive, scale, damage, paraDistance} when
//       the list of applying stages changes
//   "bomb_zone" {mode, phase: "announce"|"clear", point (null for a zone without a point)}
//   "airdrop" {mode, point}
//   "paratrooper_drop" {mode, index (template), landPoint}
//   "invented_kill" {killer, victim, alive (after it)}
//   "end_routine" {alive}
#include <vector>

#include "engine/core/runtime/Context.h"
#include "game/flow/match/MatchControllerBase.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SingledModeContraled : public MatchControllerBase {
  public:
    static engine::Ref<SingledModeContraled>& Instance() {
        return engine::InstanceSlot<SingledModeContraled>();
    }

    static constexpr const char* WaitSceneName = "WaitScene_Offline";
    static constexpr const char* MatchSceneName = "MainScene_Offline";
    // The waiting room's countdown is drawn from these whole seconds, both included.
    static constexpr int MinWaitSeconds = 20;
    static constexpr int MaxWaitSeconds = 39;

    SingledModeContraled();

    // --- Offline-only data -----------------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> enemyList;     // offline enemies on the island
    std::vector<engine::Ref<engine::GameObject>> dieEnemyList;  // dead enemies kept for reuse
    std::vector<engine::Ref<engine::GameObject>> AttackingAI;   // enemies attacking the player

    // --- Engine callbacks ------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- Waiting room ------------------------------------------------------------------------------
    // 3 s after the waiting room starts: one local copy of a random enemy template at every
    // waiting-room spawn point.
    void CreatEnemy();

    // --- The match -----------------------------------------------------------------------------------
    // The jump: the first character template at the jump point, cameras and markers on it, the
    // player panel; once per match. Run by the HUD's leave button and the host's practice start.
    void GiwedUpeds();
    // The same jump, saying in the trace what caused it ("drop_zone", "route_end").
    void Jump(const char* by);
    // An enemy for a spawn zone: the first reusable dead one, activated and moved there, or a
    // copy of a random enemy template. Null (logged) when there is neither.
    engine::GameObject* OnGetEnemy(engine::Vector3 Pos, engine::Quaternion Rota);
    // Host callback after the rewarded video: getMoney doubled once, shown, the button hidden.
    void SinedVideoDoubledok(std::string asterdj);

    // --- Buttons ---------------------------------------------------------------------------------------
    void MeduiseShowed();      // end screen: save the result, back to the menu
    void AgainDoGamed();       // end screen: save the result, play again
    void GoDoMaiend();         // back to the menu without saving
    void SidnSupedseut();      // pause
    void Readkeiutb();         // resume
    void GsingelVCidasl();     // ask the host for the double-reward video
    void MaoopOnChangedbtm();  // switch between the small and the big map
    void BigedMaepShoved();    // small map
    void SigMipShowOn();       // big map

    // --- Pause ---------------------------------------------------------------------------------------
    // Subscribed to pauseEvent / goOnEvent at start: switch the recorded audio sources off / on.
    void PauseGame();
    void GoOnGame();

    // The plane's flight line chosen at creation.
    engine::Vector3 FlightStart() const { return left; }
    engine::Vector3 FlightEnd() const { return right; }
    float ParaDistance() const { return paraDistance; }
    // The poison damage the circle stages set last (also handed to the poison circle).
    float PoisonDamage() const { return poisonDamage_; }
    bool EndRoutineStarted() const { return endRoutineStarted_; }

    // The circle stages: alive-count limit, scale bound, damage and paraDistance of each.
    struct CircleStage {
        float aliveAtMost;
        float scaleAbove;
        float damage;
        float paraDistance;
    };
    static constexpr int StageCount = 6;
    static const CircleStage Stages[StageCount];
    static constexpr float StageShrinkPerSecond = 0.01f;
    static constexpr int LandingPoints = 45;  // paratroopers at most, one per landing point

  private:
    void ChoosePlaneRoute();
    void StartMatchScene();
    void StartWaitingRoom();
    void CreateWaitingRoomCharacter();
    void StartPreload();
    void UpdateWaitingRoom();
    void UpdateMatch();
    void AllowActivation();
    // The HUD's leave, end-screen, pause and map buttons call this controller.
    void WireButtons();

    // Steps of the match frame update.
    void UpdateBegunTimers(float dt);
    void UpdateSafeAreaMarker();
    bool UpdateCircleStages(float dt);  // true when any stage applied
    void UpdatePoisonAlarm(bool shrinking, float dt);
    void UpdatePlane(float dt);
    void UpdateParatroopers(float dt);
    engine::Routine DropParatrooper();
    void UpdateBombing();
    void ClearBombZone();
    void UpdateKillReports();
    void UpdateAirdrop();
    void CheckEnd();
    engine::Routine EndRoutine();
    void SaveMatchResult();
    float CircleScale() const;
    engine::Vector3 CircleCentre() const;
    // Walks `points` from the last entry to the first: those strictly within paraDistance of
    // the circle's centre go to `nearOnes`, the others leave `points` for good.
    void SplitByDistance(std::vector<engine::Ref<engine::Transform>>& points,
                         std::vector<engine::Ref<engine::Transform>>& nearOnes) const;

    engine::Ref<engine::GameObject> safeArea_;  // the scene's "SafeArea" object, found at start
    float poisonDamage_ = 1.0f;
    int stageMask_ = 0;  // the stages that applied last frame (bit i: stage i + 1)
    bool jumped_ = false;
    bool endRoutineStarted_ = false;
    bool videoDoubled_ = false;
};

// Registers the offline controller and its named methods.
void RegisterSingledModeContraled(engine::TypeRegistry& registry);

}  // namespace game
