#pragma once
// AIMotor: one online bot (decisions, arming, navigation, damage and death).
//
// A bot is a room object the master client creates (a landed paratrooper, DownCreat), so the
// master client owns and drives every bot: the decision loop, the arming, the circle ticks. The
// other copies run the remote-call receivers below and follow the owner's pose through the
// template's network view (pose, "Speed" and "WeaponType", mirrored at 10/s so a room full of
// bots stays under the room's per-peer rate). Damage from a shot is applied on the client that
// fired it, whoever owns the bot, and the health it leaves is broadcast (UpdateHP); the value
// received last holds.
//
// Per frame, on the owner only: the decision loop (injured flight, escape from two or more
// recent attackers, the target search every RandomTimer seconds, patrol, closing in, firing,
// the turn toward the target), the shot and sound timers, and outside the poison circle the run
// back into it and the loss of 1 health per second. Mode by the loop's order: flight, escape,
// patrol (no target or no gun), engage (closing in or firing); dead at 0 health.
//
// Remote calls (sent with RPCSender):
//   Init(HP, MaxHP, AIType, MaskIndex, AIName)   OthersBuffered  controller only
//   InitWeapon(WeaponType)                       All             controller only
//   GetAttackTarget(TargetID, isPlayer)          All             controller only
//   ShootEffect(Origin, Direction, Ammo)         All             controller only
//   UpdateSafeStatus(SafeValue)                  All             controller only
//   UpdateHP(HP)                                 All             any sender
//   OnHitGetTarget(enemyID, odds, HitDir, team)  All             any sender
//   AIDeath()                                    All             any sender
//   DropItem()                                   MasterClient    master only
// DestroyDeathBody has no sender in the game: a plain method.
//
// Choices and safe forms:
// - Values from the wire are checked before use and refused with a log line: Init needs
//   0 < HP <= MaxHP <= 1000 and AIType 0-2; InitWeapon 1, 2, 3 or 5; ShootEffect an Ammo of
//   0-30; OnHitGetTarget odds 0-9 and a finite HitDir; names over kMaxWireName characters are
//   dropped. UpdateHP above MaxHP is dropped, and a dead copy ignores it until its next spawn
//   (no revival).
// - Death takes effect once per life: a second AIDeath (two clients killing the bot in one
//   frame) is dropped, so one box, one step of the alive count, one kill line, one credit.
//   DropItem also runs once per life.
// - Every spawn resets deathReason, enemyID, lastHitEnemy and isSafe, enables the navigation
//   agent and warps it to the bot (a parked bot brought back moves again). A hit whose attacker
//   is not found in the match's list clears lastHitEnemy (a random kill credits no one).
// - One circle-tick routine per bot: an exit report while ticks already run starts none.
// - The run back into the circle aims at the patrol point when that lies inside the circle,
//   else at 0.7 of the radius from the centre toward the bot.
// - The line of fire passes through the bot's own colliders and the target's: only what stands
//   between them blocks it. The shot's ray passes through the bot's own colliders (a target
//   behind the bot, as on a new owner's copy that has not turned yet, made it shoot itself).
// - GetAttackTarget is sent only when the choice differs from the last one sent.
// - The death ragdoll shows when the bot is in front of the main camera within its far clip.
// - Master hand-over: the new master's copy takes every live bot on from its last mirrored
//   pose; a bot with no gun on that copy (its 8 s arming died with the old master, or the copy
//   missed InitWeapon) is armed at once.
// - A spawn puts the bot on the layer named "Enemy", or back on its template's layer where no
//   layer has that name (a parked bot lies on "Ignore Raycast" and must be hit again).
// - OnReload and footStep (animation events) do nothing; the magazine refills through Fullammo.
//
// Trace (the owner's copy unless said): "bot_spawn" {bot, name, owner, zone, type, pos} on every
// copy (the owner at the end of the spawn set-up, the others when Init completes theirs);
// "bot_arm" {bot, weaponType}; "bot_state" {bot, mode} on a change; "bot_target" {bot, target,
// isPlayer} on a change; "bot_shot" {bot, victim, victimKind, damage} per counted hit (0: near
// miss); "bot_damage" {bot, from, team, damage, hp} where a hit is applied; "bot_death" {bot,
// name, killer, reason, credit, alive, box, pos (where it died)} on the master once per life;
// "bot_handover" {bot, armed, hp} on the new master. Fields are built only when the trace is on.
//
// Cost per frame and bot: the loop over cached fields, one distance to the target, at most one
// line test (after the range test), the agent's move. The search walks playerObjList once per
// RandomTimer; the target sweep is one routine every 0.5 s; the target's AIMotor or
// CharacterControl is cached when the target changes; nothing allocates.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/physics/Physics.h"
#include "game/opponents/bots/AIBase.h"
#include "game/opponents/bots/AIType.h"
#include "game/opponents/bots/AIWeapon.h"
#include "game/opponents/guns/EnemyGunHolder.h"
#include "game/shared/DamagePackage.h"

namespace engine {
class TypeRegistry;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class AIWayPaths;
class CharacterControl;
class EnemyCreatTrigger;
class EnemyWeapon;

class AIMotor : public AIBase, public EnemyGunHolder {
  public:
    static constexpr int kMaxWireName = 64;
    static constexpr int kMaxWireHP = 1000;
    static constexpr int kMaxWireAmmo = 30;
    static constexpr float kArmDelay = 8.0f;           // seconds from landing to arming
    static constexpr float kShootEffectPeriod = 1.5f;  // seconds between shot-effect broadcasts
    static constexpr float kSweepPeriod = 0.5f;
    static constexpr float kSoundDirRange = 300.0f;
    static constexpr float kRunBackFraction = 0.7f;

    AIMotor();
    ~AIMotor() override;

    // --- Decision fields ---------------------------------------------------------------------
    AIType aIType = AIType::Low;
    engine::Ref<engine::Transform> shootPoint;  // muzzle point (template)
    engine::Ref<engine::Transform> patrolTarget;
    engine::Ref<engine::Transform> escapeTarget;
    std::unique_ptr<AIWeapon> weapon;  // null until armed
    engine::Ray shootRay;
    engine::RaycastHit shootRayHit;
    engine::Ref<AIWayPaths> wayPaths;
    float patrolTargetDis = 15;    // arrival distance of patrol, escape and flight points
    float searchTargetDis = 200;   // sight distance
    float searchTargetAngle = 60;  // no behaviour
    float shootTimer = 0;
    float SearchTimer = 0;
    float poisonTimer = 1;
    float RandomTimer = 0;  // search period, drawn at spawn (2-6 s)
    engine::Vector3 targetDir;
    engine::Quaternion tempRota;
    engine::Ref<engine::Transform> InjuredEscTarget;
    float SoundDirTimer = 0;
    float moveTimer = 1;

    // --- Life-cycle fields -------------------------------------------------------------------
    engine::Template bloodFX;
    std::vector<engine::Ref<EnemyWeapon>> weaponModels;  // by gun model (template)
    engine::Ref<EnemyCreatTrigger> enemyCreatTrigger;    // the bot's zone
    int weaponModelIndex = -1;
    engine::Ref<engine::GameObject> curWeaponModel;
    engine::Ref<EnemyWeapon> curCom;  // the shown gun (its shot effect)
    bool isSafe = true;
    engine::Vector3 hitDir;
    engine::Ref<engine::GameObject> lastHitEnemy;
    engine::Ref<engine::SkinnedMeshRenderer> baseMesh;
    DamagePackage duQuanDP;
    engine::Ref<engine::GameObject> hitEnemy;

    bool weaponOnActive = true;  // what the last SetWeaponOnActive asked for

    // --- Engine callbacks --------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // --- Decisions ---------------------------------------------------------------------------
    void UpdateAIMotion();
    void AttackMotion();
    void AttackMove();
    void InjuredEscape(bool IsAttack);
    void EscapeMotion();
    void PatrolMotion();
    void SearchAttackTargetMotion();
    void ChooseTargetMotion();
    void PoisonDamage();
    void ChangeTarget(engine::GameObject* AttackTarget);
    void Fullammo();
    bool IsTargetInSight(const engine::GameObject* TargetTr) const;
    bool CheckCanShootEnemy();
    engine::Routine CheckAttackTargetStatus();
    bool CheckEscapeToSafe() const;

    // --- Life cycle --------------------------------------------------------------------------
    void OnEnemyObjActive();
    // Arming, owner only: true arms 8 s later (a landed paratrooper), false at once.
    void SetWeaponOnActive(bool IsDownCreate);
    // Damage entry, reached by the engine message "OnHit" or called directly.
    void OnHit(const DamagePackage& dp);
    engine::Routine SendSafeStatus();
    engine::Routine DuQuanDamage(float WaitSec);
    void LocalSoundDir();
    void OnReload();
    void footStep();
    void DestroyDeathBody();

    // --- Remote-call receivers ---------------------------------------------------------------
    void Init(int HP, int MaxHP, int AIType, int MaskIndex, std::string AIName);
    void InitWeapon(int WeaponType);
    void UpdateHP(int HP);
    void GetAttackTarget(std::string TargetID, bool isPlayer);
    void ShootEffect(engine::Vector3 Origin, engine::Vector3 Direction, int Ammo);
    void OnHitGetTarget(std::string enemyID, int FindTargetOdds, engine::Vector3 HitDir,
                        std::string EnemyTeam);
    void UpdateSafeStatus(bool SafeValue);
    void AIDeath();
    void DropItem();

    EnemyWeapon* GunInHand(int& index) const override;

    // What the bots of the current context asked of physics and navigation (statistics).
    struct Counters {
        uint64_t lineTests = 0;     // lines of fire and shot rays
        uint64_t destinations = 0;  // destinations handed to an agent
    };
    static Counters& Stats();

    // True while this life's death has run (AIDeath taken).
    bool IsDeadThisLife() const { return deathTaken_; }
    // The mode the loop last ran in: "patrol", "engage", "escape", "flight" or "dead".
    const char* Mode() const { return mode_; }
    // Number of circle-tick routines running (at most one).
    int CircleTickRoutines() const { return duQuanRunning_ ? 1 : 0; }

  private:
    void SetMode(const char* mode);
    void CacheTarget();
    void Arm();
    engine::Routine ArmLater();
    void OnMasterSwitched();
    void RunBackIntoCircle(engine::Vector3 centre, float radius);
    void ShowRagdoll();
    void TraceSpawn();
    engine::GameObject* FindCombatant(const std::string& name, bool* isPlayer) const;
    static bool WireNameOk(const std::string& name, const char* what);

    static constexpr int kIgnoreRaycastLayer = 2;
    int spawnLayer_ = 0;  // the template's layer, used when no layer is named "Enemy"
    const char* mode_ = "patrol";
    bool deathTaken_ = false;   // AIDeath ran this life
    bool dropTaken_ = false;    // DropItem ran this life
    bool initialised_ = false;  // health known (owner's spawn or Init received)
    bool duQuanRunning_ = false;
    bool lastHitByCircle_ = false;
    bool masterSubscribed_ = false;
    engine::RoutineHandle armRoutine_;
    // The attack target's components, cached when the target changes.
    engine::GameObject* cachedTarget_ = nullptr;
    engine::Ref<AIMotor> targetMotor_;
    engine::Ref<CharacterControl> targetCharacter_;
    // The last GetAttackTarget sent.
    engine::GameObject* lastSentTarget_ = nullptr;
    std::vector<const engine::GameObject*> lineIgnore_;  // the line of fire's two exceptions
};

// Registers AIMotor's configurable fields and the methods called on it by name.
void RegisterAIMotor(engine::TypeRegistry& registry);

}  // namespace game
