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
// Not here yet (later work, each marked "Seam:" in the source): the match-scene frame update
// (circle stages and safe-area marker, poison alarm, plane flight, paratroopers, bombing
// zones, invented kill lines, airdrops, the end routine, the K key), the jump GiwedUpeds, the
// enemy pool OnGetEnemy, the end-screen, pause and map buttons, the rewarded-video callback,
// the drop zone LandTriggerOffline, and triggerID from the chosen centre's spawn zone.
#include <vector>

#include "engine/core/Context.h"
#include "game/flow/MatchControllerBase.h"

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

    // --- Pause ---------------------------------------------------------------------------------------
    // Subscribed to pauseEvent / goOnEvent at start: switch the recorded audio sources off / on.
    void PauseGame();
    void GoOnGame();

    // The plane's flight line chosen at creation (read by the plane's flight, still to come).
    engine::Vector3 FlightStart() const { return left; }
    engine::Vector3 FlightEnd() const { return right; }
    float ParaDistance() const { return paraDistance; }

  private:
    void ChoosePlaneRoute();
    void StartMatchScene();
    void StartWaitingRoom();
    void CreateWaitingRoomCharacter();
    void StartPreload();
    void UpdateWaitingRoom();
    // Seam: the match-scene frame update (circle stages, safe-area marker, poison alarm, plane
    // flight, paratroopers, bombing zones, kill lines, airdrops, end routine).
    void UpdateMatch();
    void AllowActivation();
};

// Registers the offline controller and its named methods.
void RegisterSingledModeContraled(engine::TypeRegistry& registry);

}  // namespace game
