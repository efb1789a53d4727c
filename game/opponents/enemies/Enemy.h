#pragma once
// Enemy: the offline enemy, a body run by this device only. It patrols waypoints, asks the
// player's lock-on limiter (PlayerLocked) for a place among the enemies allowed to attack,
// chases and shoots the player when it gets one, runs away when it does not, and turns on
// another enemy when it is the last of a full lock list. It draws a random gun, shoots with a
// 30 percent hit chance, reloads, takes poison outside the circle, and dies with a kill-feed
// line, a lower alive count, a death body and a loot box holding its gun.
//
// States (EnemyState): Move (patrol), Run (chase), Attack (shoot the player), Escape (run to a
// point behind itself), AttackAI (shoot at the first enemy of the lock list), Death. Idel,
// LockAI and Hurt do nothing. Transitions: Move to Run (lock granted, or stuck for 2 s), Move
// to Escape (lock refused), Escape to Move (arrived) or Run (5 s), Run to Attack (within
// attackDistance), Run to AttackAI (last of a full list), Run or Attack to Move (the player is
// out of sight), Attack to Run (player beyond attackDistance), AttackAI to Run (5 s) or Move
// (the other enemy stops attacking or patrolling), any state to Death (hit points at 0).
//
// Waiting mode (every scene but "MainScene_Offline"): it only runs between random waypoints of
// the scene's waypoint group; it never shoots and takes no poison.
//
// Choices and safe forms:
// - Distances to the player and to the destination, and the angle to the player, are refreshed
//   by "ComputingDistance" every 0.3 s, never per frame. A newly drawn patrol point gets its
//   distance at once, so the patrol does not draw again (a path search each time) before the
//   next refresh; so does a newly found player (stale zero distances would make an enemy
//   anywhere on the island see him and lock on).
// - An empty waypoint list gives no new destination; no gun model gives no gun (the enemy
//   stays on patrol); an enemyID outside the controller's death bodies gives no body; each is
//   logged, never an index out of range.
// - The Attack step and Death touch nothing of a missing player (m_Target): the Attack step
//   then only unlocks, and the death still runs all its other steps.
// - An enemy leaves the lock list when it dies or is disabled, so a dead or pooled enemy never
//   holds one of the limited places.
// - Each enable resets, besides Init's values, isDeath, isReload, m_bullet, the shot clock and
//   hurtTarget: a reused enemy fires again, releases its lock on death and is credited only to
//   whoever hurt it in this life. Arming draws its gun again.
// - Facing a target turns the body about the vertical axis only.
// - Arrival (patrol point, escape point) counts within ArrivalSlack (0.5 m) beyond the stopping
//   distance: the agent halts exactly at its stopping distance, and its height above the mesh
//   adds to the distance to a point on the ground, so a strict test would never see it arrive
//   (every patrol leg would end in the stuck watchdog, every escape in the 5 s time-out).
// - Animation events land on the body; its step sound is handed to the sound-event child
//   (EnemyAudio), which the body's animator does not reach.
// - The lock messages go straight to the target's PlayerLocked (resolved once per target),
//   which is what the engine messages of the same names do.
// - The agent's destination is planned again only once its target has moved ReplanDistance
//   (0.5 m) from the planned one, so a chase costs a path search every few frames, not every
//   frame.
// Trace: "enemy_spawn" {enemy, name, zone (-1: none), pos, scene: "wait"|"match", reused,
//   paratrooper, present (the controller's enemyList size after), alive} (sent by whoever
//   places the enemy, through TraceSpawn); "enemy_state" {enemy, from, to}; "enemy_shot"
//   {enemy, target: "player"|"bike"|"car"|"other", hit, damage} per counted shot;
//   "enemy_death" {enemy, name, killer, cause: "player"|"circle"|"other", credited, alive
//   (after it), box, pos (where it died)}. `enemy` is a number that stays the enemy's for its object's life.
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/opponents/enemies/EnemyBase.h"
#include "game/opponents/guns/EnemyGunHolder.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/shared/Delegates.h"
#include "game/shared/GameEnums.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ComPonentControl;
class EnemyAudio;
class EnemyCreatTriggerOffline;
class PlayerLocked;

class Enemy : public EnemyBase, public EnemyGunHolder {
  public:
    int enemyID = 0;                                     // template: index of its death body
    engine::Ref<engine::Transform> hurtTarget;           // who hurt it last
    engine::Ref<engine::GameObject> enemyRigi;           // not used
    engine::Ref<EnemyWeapon> currWeapon;                 // gun model in hand
    std::vector<engine::Ref<EnemyWeapon>> enemyWeapons;  // template: gun models
    engine::Ref<EnemyCreatTriggerOffline> enemyCreate;   // the zone that placed it
    engine::Ref<ComPonentControl> currCom;               // shot effect of the gun in hand
    float hurtTime = 2.0f;                               // interval before the next shot, s
    float nextFire = 0.0f;                               // game time after which it may fire
    int randomWeapon = 0;
    std::string enemyName;
    float unusualTimer = 0.0f;
    float m_EscapeDistance = 0.0f;
    float m_PathDistance = 0.0f;
    float m_PlayerDistance = 0.0f;
    float m_timer = 0.0f;      // not used
    float m_angle = 0.0f;      // degrees, 0..180, forward to the player
    float m_idelTimer = 0.0f;  // not used
    float m_maxAngle = 90.0f;
    float m_minAngle = -90.0f;
    float m_frequency = 0.0f, m_rate = 0.0f;  // not used
    int m_bullet = 0;                         // shots since the last reload
    float m_attackTimer = 0.0f;
    float tempDis = 0.0f;
    bool m_AttackMove = true;
    bool isPathNavigation = false;
    int m_weaponIndex = 0;  // gun family in hand; 0 unarmed
    EnemyState m_state = EnemyState::Move;
    engine::Ref<engine::Transform> m_Target;      // the player's character
    engine::Ref<engine::Transform> playerTarget;  // the point aimed at
    engine::Ref<engine::Transform> m_AITarget;    // the enemy it fights in AttackAI
    engine::Ref<engine::Transform> m_RayPoint;
    engine::Ref<engine::NavMeshAgent> m_NavMeshAgent;
    std::vector<engine::Ref<engine::GameObject>> m_Paths;
    std::vector<engine::Ref<engine::GameObject>> m_AIEnemys;  // not read
    engine::Vector3 m_PathSave;
    engine::Vector3 v;  // escape point
    bool isCanFound = true;
    bool isSendMsg = false;
    bool isDeath = false;
    bool isEscape = false;  // not used
    bool IsPoisoning = false;
    bool isReload = false;
    bool isWait = true;
    float poisonTimer = 1.0f;
    float aiDistance = 0.0f;

    // --- Engine callbacks ------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // --- Set-up ----------------------------------------------------------------------------
    // The values set on every enable.
    void Init();
    void Init(float patrolDis, float attackDis, float runSpeed, float moveSpeed, float findPlayerDis);
    void InitPathAndAIEnemy(const std::vector<engine::Ref<engine::GameObject>>& PathList,
                            const std::vector<engine::Ref<engine::GameObject>>& EnemyList,
                            EnemyCreatTriggerOffline* EnemyCreate);
    // Draws a gun now, or 8 s later for a paratrooper.
    void SetWeaponOnActive(bool IsDownCreate);
    void DoInvoke(InvokeAction A, float WaitSec);
    void OnRandomWeapon();
    void SetCanFound(bool value) { isCanFound = value; }
    void ComputingDistance();

    // --- States --------------------------------------------------------------------------------
    void Attack() override;
    void Move() override;
    void Death() override;
    void Run() override;
    void TakeDamage(float damage) override;
    void AttackAI() override;
    void Escape();
    void SetEscapePath();
    void UnlockPlayer();
    void SetRangdomPath();
    void AttackMove();

    // --- Combat --------------------------------------------------------------------------------
    void ShotRay(engine::Vector3 target);
    void DropItem();
    // Animation events.
    void Reload();
    void SGReload();
    void OnReload();
    void footStep() {}
    // The walk clips' step sound, raised on the body and played by its sound-event child.
    void StepAudio();
    // The gun in hand for the sound events (EnemyAudio).
    EnemyWeapon* GunInHand(int& index) const override;

    // The trace's number for this enemy, and the spawn event its placer sends.
    int TraceId() const { return traceId_; }
    static void TraceSpawn(engine::GameObject& enemy, int zone, bool reused, bool paratrooper);

    static constexpr float ComputeInterval = 0.3f;
    static constexpr float MarkerRange = 300.0f;  // gunfire-direction marker range, metres
    static constexpr float ParatrooperArmDelay = 8.0f;
    // How far outside its stopping distance an agent counts as arrived, metres.
    static constexpr float ArrivalSlack = 0.5f;
    // How far a chased target moves before the path to it is planned again, metres.
    static constexpr float ReplanDistance = 0.5f;

  private:
    void SetState(EnemyState next);
    void UpdateWaiting();
    void UpdatePoison(float dt);
    void SetDestination(engine::Vector3 target);
    void SetStoppingDistance(float d);
    void SetAgentSpeed(float s);
    void FaceTowards(engine::Vector3 point);
    PlayerLocked* TargetLock();
    bool HoldsLock();
    void SendAddLock();
    void SendRemoveLock();
    void LeaveLockList();
    void SetTargetFromPlayer();

    int traceId_ = -1;
    bool deathDone_ = false;
    bool boxDropped_ = false;
    engine::Ref<PlayerLocked> targetLock_;
    const engine::Transform* targetLockFor_ = nullptr;
    engine::Ref<Enemy> aiTargetEnemy_;
    const engine::Transform* aiTargetFor_ = nullptr;
    engine::Ref<EnemyAudio> stepAudio_;
};

void RegisterEnemy(engine::TypeRegistry& registry);

}  // namespace game
