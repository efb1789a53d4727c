#pragma once
// LegacyPlayer: the older generation of the player's character, one implementation for both
// modes. PlayerMoveControl (online) and PlayerMoveControlOffline (offline) are thin classes over
// it; the differences between the two are a mode (LegacyMode), chosen by the subclass:
//   controller      the online SrealControlSyem / the offline SingledModeContraled
//   owner test      the view belongs to this client (IsMine) / always the owner
//   calls           remote calls through RPCSender / the same steps run directly
//   hit resolution  bots, bot heads, players, player heads, tanks / offline enemies only
//   death and end   UpdateHP runs the death, rank score, leaves the room / TakeDamage runs it,
//                   alive-count score, the object stays
//
// The player's object carries a character-controller body, an animator, an audio source and
// PlayerAudioPlay; online also a network view mirroring pose and animator values, so this
// class sends no pose of its own. The owner's copy reads the joystick ("Horizontal",
// "Vertical", "Fast", "Jump", "LookAround", "Pick", "Weapon01..03", "Reload", "Aim", "Medical",
// "Fire"); other copies run only the start steps, animation events and receivers.
//
// Frame (owner's copy): medkit timer, grounded grace (0.5 s, frozen while the controller's
// isFly), pick-up, slot buttons, reload, ammunition texts, zoom, medkit, free look, poison,
// firing, crosshair spread (toward 15 by 5 while firing a gun, toward 0 by 1.5 standing or
// swinging, else toward 5 by 3). Physics step (owner's copy, not driving): the parachute
// descent until a 1-unit downward ray hits (the landing), else walking, sprint, jumps; the
// body's yaw follows the camera's with 0.2 s smoothing unless free look is on.
//
// Damage, one health split for both modes: outside the poison the piece that takes the hit
// (the helmet when worn, else the vest) absorbs what it can and only its remainder reaches
// health; the vest's remainder is cut to a whole number (offline the helmet's too). In the
// poison all of it reaches health. A dead copy ignores damage and health updates, so the death
// runs once per copy.
//
// Choices:
// - The rays (aim, shot, melee) start at the camera and skip the shooter's own colliders, as the
//   character's do. A shot needs a round in the magazine: "empty" reads <= 0.
// - The parachute is asked for once; a second SetParachuteMaterial does nothing.
// - A hit object without the component its tag promises ("EnemyHead" without a bot or enemy,
//   "Tank" without a tank, a weapon model without effects) is skipped.
// - A slot change ends zoom and scope completely (field of view 60, turn speed restored).
// - The crosshair takes the spread through GameOnThePadPanel::AimOffset(value).
// - An offline enemy whose hurtTarget is this player credits its KillCount (Enemy's death).
// - A hit on an object tagged "Tank" calls its tank's takeTankDamage(10); without a tank on
//   the object or above it, the hit is skipped.
// - The Axe, the one melee weapon, carries legacy id 9 (0 means an empty slot).
// - Online pick-ups go through the loot's one-pickup claim (WeaponData::Claim): the item is
//   taken when the master's ItemTaken names this client; offline the item is taken at once.
//
// Trace: legacy_spawn {player (view id, 0 offline), name, object, mine, mode}; legacy_land
// {player, pos}; legacy_pick {player, tag, slot, weaponId}; legacy_shot {player, weaponId,
// magazine, hit (tag, "" for none)}; legacy_damage {player, damage, killer, hp, armour, helmet}
// where applied; legacy_death {player, killer, rank, alive}; match_end {player, mode, rank,
// kills, killScore, rankScore, score, reward, caption, winner, legacy: true}.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Routine.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animator;
class Camera;
class CharacterController;
class GameObject;
class Material;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class GameOnThePadPanel;
class MatchControllerBase;
class PlayerCamera;
class WeaponData;

enum class LegacyMode { Online, Offline };

class LegacyPlayer : public engine::Component {
  public:
    static constexpr float kGroundGrace = 0.5f;     // seconds without ground still read as grounded
    static constexpr float kSprintFactor = 1.2f;    // sprint speed / walking speed
    static constexpr float kMaxSpread = 15.0f;      // crosshair spread while firing
    static constexpr float kMovingSpread = 5.0f;    // crosshair spread while moving
    static constexpr float kMaxWireDamage = 10000;  // damage accepted from another client
    static constexpr size_t kMaxNameBytes = 64;     // longer names from the wire are dropped
    static constexpr float kNormalFov = 60, kZoomFov = 40, kScopeFov = 6;

    explicit LegacyPlayer(LegacyMode mode) : mode_(mode) {}
    LegacyMode Mode() const { return mode_; }

    // --- State (template values marked) ---------------------------------------------------------
    int rank = 0;
    int modelIndex = 0;  // template: the death body in the controller's enemyDeathPrefabs
    float aimOffsetValue = 0;
    std::string playerName;
    float moveSpeed = 5;          // template, units per second
    float jumpSpeed = 0.15f;      // template, units per physics step
    float fallSpeed = 5;          // template, parachute sink (twice this per second)
    float pickDistance = 9;       // template
    float meleeAttackDis = 8.5f;  // template
    float fireDistance = 1000;
    float maxHp = 100;  // template
    bool inTank = false;
    bool isDeath = false;
    std::vector<std::string> parachuteMaterials;  // template
    engine::Ref<engine::Transform> hurtPos;       // template
    engine::Ref<LegacyPlayer> lastHitEnemy;
    engine::Template shootBloodFX;                         // template
    engine::Template rpgBullet;                            // template
    std::vector<engine::Ref<engine::GameObject>> weapons;  // template, by legacy weapon id
    std::array<int, 3> weaponIDs{};
    engine::Template parachute;  // template
    engine::Ref<engine::Transform> lookPos;
    engine::Ref<engine::Camera> playerCamera;  // the scene's main camera, found at start
    bool isDrive = false;
    float poisonTime = 1;
    float posionDamage = 1;
    bool inPoison = false;
    bool isGround = true;
    bool isShoot = false;
    bool canShoot = false;
    float nextPoison = 0;
    engine::Ref<engine::Animator> playerAni;
    engine::Ref<net::NetworkView> photonView;
    engine::Ref<engine::CharacterController> player;
    int killCount = 0;
    float fastMoveSpeed = 0;
    float tempMoveSpeed = 0;
    float y = 0;
    float horizontal = 0, vertical = 0;
    engine::Vector3 moveDirection;
    engine::Ray pickRay, fireRay;
    engine::RaycastHit pickhit, fireHit;
    int medical = 0;
    int useWeaponID = 0;
    bool hasArmour = false, hasHeart = false;
    float Hp = 0;  // health (offline: the Hp property, SetHp)
    float arHp = 0;
    float armourMaxHP = 0;
    int armourLevel = 0;
    float heartHP = 0;
    float heartMaxHP = 0;
    int heartLevel = 0;
    std::string KillerText;  // offline: killerName
    float nextFire = 0;
    std::array<float, 3> damage{}, fireTime{}, realUseBullet{}, useBullet{}, weaponBulletCount{};
    float cameraTurnspeed = 0;
    bool isAim = false, isReload = false;
    bool isJump = false, isStandJump = false;
    bool weapon01IsUse = false, weapon02IsUse = false, weapon03IsUse = false;
    bool lookAround = false;
    float a = 0;  // yaw smoothing velocity
    float fallTimer = 0;
    float medicalColdTime = 15;
    float medicalTimer = 15;
    bool isMedicalCold = false;
    bool isMeleeAttack = false;
    engine::Ref<engine::GameObject> parachuteTemp;
    bool hasParachute = false;
    bool isRPGShoot = false;
    bool autoFire = false, isAimEnemy = false;
    bool ifAutoFire = true;
    engine::Ref<engine::GameObject> deathBody;
    engine::Ref<engine::Transform> hurtTarget;  // offline: the attacker for the arrow and kill line

    // --- Properties -----------------------------------------------------------------------------
    bool IsMine() const;  // online: the view belongs to this client; offline: always
    bool InPoison() const { return inPoison; }
    void InPoison(bool on);
    int KillCount() const { return killCount; }
    void KillCount(int value);
    int Medical() const { return medical; }
    void Medical(int value);
    float ArHp() const { return arHp; }
    void ArHp(float value);
    float HeartHP() const { return heartHP; }
    void HeartHP(float value);
    void SetHp(float value);  // stores health and fills the HUD bar (offline property setter)
    bool useSniper() const;   // weapon 5, 6 or 8 in the drawn slot

    // --- Life cycle -------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Animation events -------------------------------------------------------------------------
    void SetJumpOn();
    void SetJumpDown();
    void SetStandJumpOn();
    void SetStandJumpDown();
    void SetSingleShoot();
    void ReloadAniEvent();
    void MeleeAttackAni();

    // --- Weapons ----------------------------------------------------------------------------------
    void Pick();
    void SetUseWeaponID();
    void SetReload();
    void SetBulletText();
    void SetAim();
    void UseMedical();
    void Fire();
    engine::Routine ChangeGun();
    // The taking steps for a picked item (also the test entry).
    void TakeItem(engine::GameObject& item);

    // --- Damage and death ---------------------------------------------------------------------
    // Online: every copy that receives it (remote receiver); offline: the only damage entry.
    void TakeDamage(float Damage, const std::string& KillerName);
    // Online: damage without a killer on the owner's copy ("Other").
    void TakeDamage(float damage);
    void SetHurtUI(engine::Vector3 Pos);
    void SetHurtUI();  // offline: toward hurtTarget
    void UpdateHP(float HP, float ArHP, float HeartHp, bool HasArmour, bool HasHeart,
                  const std::string& HurtTargetName);
    engine::Routine DeathWait();
    void DeathEvent();
    void EndPanel();
    void SetInPoison(bool isInPoison, float PoisonDamage);  // plain method, no remote sender
    void AddKillCount();                                    // plain method, no remote sender

    // --- Remote-call receivers (online; offline they run directly) -----------------------------
    void Init(const std::string& PlayerName);
    void ChangeGunModel(const std::vector<int>& WeaponIDs, int ModelIndex, int UseWeaponID);
    void SetParachuteMaterial(int MaterialIndex);
    void DestroyParachute();
    void RPGShoot(engine::Vector3 Pos, engine::Quaternion Rota);
    void SetDriveOn(bool IsInTank);
    void SetDriveOff();

    // The health split (see the header comment): what reaches health of `damage` with the given
    // pieces, and the pieces' points afterwards.
    struct Split {
        float health = 0;  // damage that reaches health
        float heart = 0, armour = 0;
        bool hasHeart = false, hasArmour = false;
    };
    static Split SplitDamage(float damage, bool poison, bool hasHeart, float heart, bool hasArmour,
                             float armour, bool cutHelmetRest);
    // Vest or helmet level 1-3 -> 100/200/300 points; other levels -1 (unchanged).
    static float PointsForLevel(int level);
    // End-screen score: online kills x 5 + 100 - rank (rank 0 or less counts as 1).
    static int OnlineScore(int kills, int rank);

  protected:
    MatchControllerBase* Controller() const;
    GameOnThePadPanel* Hud() const;
    bool ControllerFlying() const;
    void Click() const;
    bool CastRay(const engine::Ray& ray, float reach, engine::RaycastHit& hit, int mask) const;
    engine::Ray CentreRay() const;
    void HitRules(const engine::RaycastHit& hit, float slotDamage);
    int HeadDamage() const;  // 100 with a sniper or the rocket drawn, else 80-110
    void Blood(engine::Vector3 at, engine::Quaternion rotation);
    void HideModel(int slot);
    void ShowOnly(int modelId);
    engine::GameObject* Model(int slot) const;
    void EndScope();
    void SendUpdateHP(const std::string& killer);
    void ApplyDamage(float damage, const std::string& killer);
    void Die(const std::string& killer);
    void Land();
    void Walk(float dt);
    void Descend(float dt);
    void FollowYaw(float dt);
    void FreeLook();
    void Poison();
    void Spread();
    void StartChangeGun();
    void RemoveOrphan();
    void MirrorAnimator();
    // Animator parameters by index, looked up once at start (-1: the controller lacks it).
    struct AnimIds {
        int Speed = -1, IsGround = -1, Jump = -1, WeaponType_int = -1, Shoot_b = -1, FullAuto_b = -1,
            Reload_b = -1, Death = -1;
    };
    void ResolveAnimator();
    void AnimBool(int id, bool value);
    void AnimFloat(int id, float value);
    void AnimInt(int id, int value);
    AnimIds anim_;
    int ViewId() const;
    void Trace(const char* kind, nlohmann::json fields) const;

    LegacyMode mode_;
    engine::Ref<PlayerCamera> sceneCamera_;
    engine::Ref<GameOnThePadPanel> hud_;
    std::vector<const engine::GameObject*> rayIgnore_;
    bool mine_ = true;
    bool landed_ = false;
    bool parachuteAsked_ = false;
    bool orphanHandled_ = false;
    bool endShown_ = false;
    // What the ammunition texts show per gun slot: id, magazine, reserve (-1: not shown yet).
    std::array<std::array<int, 3>, 2> bulletTextShown_{{{-1, -1, -1}, {-1, -1, -1}}};
};

// Registers the legacy classes (both controllers, PlayerAudioPlay, DuQuanTriggerOffline,
// BombBoomOffline) and their methods called by name.
void RegisterLegacy(engine::TypeRegistry& registry);

}  // namespace game
