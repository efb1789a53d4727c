#pragma once
// CharacterControl: the player's third-person character, driven by its owner's client and
// mirrored to the others.
//
// One component on the character template, next to its network view (PhotonCharacterView),
// a character-controller body, an animator, an audio source, the hand placement and a child
// camera with its orbit controller. In a room every client holds one copy of every player's
// character; only the owner's copy reads input and runs the frame loop, the other copies
// follow the calls of PhotonCharacterView. Offline there is one copy and every call runs at
// once.
//
// This header holds the character's whole data model and every operation; the operations are
// split by feature into one source file each:
//   CharacterControl.cpp          set-up, drop start, colliders, registration
//   CharacterControlLoop.cpp      the frame loop, landing, crouch, free look, cover, door
//                                 kick, auto-run, footsteps
//   CharacterControlWeapons.cpp   firing, melee, reload, scope zoom, weapon swaps, effects
//   CharacterControlDamage.cpp    damage, hurt arrow, poison, kills, death, end panels
//   CharacterControlPickup.cpp    pick list, pick-up, medical kit, backpack, loot calls
//   CharacterControlRiding.cpp    cars, bikes, horses, fuelling, ragdoll and get-up
//   CharacterControlGlider.cpp    glider and parachute, and the camera-side seams
// Fields that a feature adds later go at the end of the class, in a block named after it.
//
// The local-copy test: a copy is the local player's own exactly when _photonChar->IsMine()
// (its view is owned by this client and has an owner, or no room is joined; decided when the
// copy is created). Every owner-only step uses it.
//
// Backpack: backpackWeapons holds four records: 0 and 1 firearms, 2 the melee weapon, 3 the
// empty record of bare hands (currentWeapon when every weapon is put away). A slot is empty
// while its record's weaponName is empty. The character templates carry exactly four (the
// content tests check every PlayerPrefab/ template); a character built in code, whose
// constructor makes three, gets the missing empty records at set-up.
//
// Set-up choices:
// - The object is named "LocalPlayer" or "RemotePlayer" followed by its view id; offline
//   (no view id) that is "LocalPlayer0".
// - The owner's name is the preference "PlayerName" when one is stored; without one the
//   character keeps the name it has (template data, or a name its creator gave it).
// - A stored parachute skin the character has no material for falls back to skin 0 (logged)
//   instead of leaving the parachute hidden.
// - The HUD, the map line, the safe area and the controller whose sea level counts are found
//   at set-up; the owner loop looks nothing up by name, tag or type.
// - The view mirrors the owner's animator values "Speed", "Strafe", "AimHeight", "Grounded",
//   "Crouch", "Jump", "WeaponType", "UsingRifle" and "Aiming" with the pose; other copies take
//   them range-clamped, and ignore a sample holding a value that is not finite.
//
// Trace (fields in braces): "character_spawn" {view, object, owner, local, scene, pos} on
// every copy at set-up; "character_name" {view, name} on every copy when "Init" sets it
// (PhotonCharacterView); "drop_start" {view, name, pos, device: "glider"|"parachute", glider}
// from the owner's drop start in a match scene; "land" {view, name, pos, airSeconds, began}
// at the owner's first landing; "character_jump" {view, name, pos, how:
// "jump"|"vault"|"climb"} when "Jump" goes down on the owner; "character_pose" {view, name,
// pos, health, state: "drop"|"glide"|"foot"|"ride"|"dead", weapon} from the owner once a
// simulated second; "character_removed" {view, name, alive} when the master removes an
// orphaned character. The loop's own choices are listed in CharacterControlLoop.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/base/Math.h"
#include "engine/core/runtime/Routine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterBase.h"
#include "game/character/weapons/EndScore.h"

namespace engine {
class TypeRegistry;
}
namespace net {
class NetworkView;
}

namespace game {

class MouseOrbitImproved;
class HandPlacement;
class RandomFakeImpact;
class ComPonentControl;
class WeaponData;
class SingledModeContraled;
class GameOnThePadPanel;
class MatchControllerBase;
class MapLine;
class SafeArea;
class SrealControlSyem;
class CarControll;
class BikeControl;
class HorseControl;

class CharacterControl : public CharacterBase {
  public:
    // One carried weapon.
    struct WeaponInfo {
        std::string weaponName = "weapon name";  // model name; empty for an empty slot
        // 0 melee, 2 sniper rifle, 3 hand gun, 4 rocket launcher, 5 rifle that takes a scope;
        // also the animator's "WeaponType".
        int weaponType = 0;
        float fireRate = 0.1f;  // seconds between shots
        engine::AudioClip shootClip;
        engine::Ref<engine::Transform> weaponTransform;    // the model
        engine::Ref<engine::Transform> weaponMuzzlePoint;  // muzzle point
        float weaponKickBack = 0;                          // camera kick per shot, degrees
        engine::Template bulletPrefab;                     // rocket; a weapon with one fires rockets
        engine::Ref<engine::Transform> holsterPosition;    // where the model sits when carried
        engine::Ref<engine::Transform> handPosition;       // where it sits when drawn
        engine::Ref<engine::GameObject> AimPoint;          // scope model; fitted while shown
        int AimPointLevel = 0;                             // 0 2x, 1 4x, 2 6x, 3 the strongest
        int Damage = 0;                                    // damage per hit
        int clipSize = 0;                                  // magazine size
        int totalAmmo = 0;                                 // reserve bullets
        int magazine = 0;                                  // bullets in the magazine
    };
    static constexpr int kBackpackSlots = 4;
    static constexpr int kBareHandsSlot = 3;

    CharacterControl();

    // --- Body, attachment points and components -------------------------------------------
    std::vector<engine::Ref<engine::Collider>> ragDallColliders;  // limb colliders (template)
    engine::Ref<engine::Collider> headCollider;                   // head hit collider (template)
    std::vector<engine::Ref<engine::Rigidbody>> rigidBodies;      // every body below (set-up)
    std::vector<engine::AudioClip> m_FootstepSounds;              // steps on other ground
    std::vector<engine::AudioClip> m_GroundFootstepSounds;        // steps on layer 9
    engine::AudioClip landingSound, openCarDoor, closeCarDoor, poringGasSound, InjuredSound, noenoughtSound,
        PickUpSound;
    engine::Ref<engine::Camera> m_mainCam;               // first camera below (set-up)
    engine::Ref<engine::Transform> hurtTarget;           // read by the death; nothing sets it
    engine::Ref<MouseOrbitImproved> _camControl;         // orbit controller on m_mainCam
    engine::Ref<engine::CharacterController> _charCtrl;  // disabled: no movement applied
    engine::Ref<HandPlacement> handScrpt;                // hand inverse kinematics
    engine::Ref<engine::GameObject> bulletMark;          // the last bullet mark of a shot

    // --- State flags ---------------------------------------------------------------------------
    bool _canSlideToCover = false;  // animator "SlideToCover"
    bool _crouch = false;           // animator "Crouch"
    bool shooting = false;          // fired this frame (animator "Shaking", HUD "Shoot")
    bool faceDown = false;          // the ragdoll lies face down
    bool _kickDoor = false;         // animator "KickDoor"
    bool _jump = false;             // "Jump" held (animator "Jump")
    bool _jumpOverObstcle = false;  // vaulting (animator "JumpOverObstcle")
    bool _jumpUpHigh = false;       // climbing (animator "JumpUpHigh")
    bool _getInCar = false;         // boarding a car (animator "GetInCar")
    bool _glider = false;           // on a glider (animator "Glider")
    bool _getOnBike = false;
    bool _getOnHorse = false;
    bool _ridingHorse = false;
    bool canRotate = true;        // may turn with the camera, look around and take cover
    bool wallUsingRifle = false;  // a firearm was drawn when the character went to cover
    bool alive = true;            // false from the death on
    // Written by the HUD's auto-fire toggle; firing follows the fire button and never reads it.
    bool autoFire = true;
    bool cheakCar = false;  // this frame's probe found a horse, a car door or a bike
    bool driving = false;   // in a car
    bool gliding = false;   // seated on a glider
    bool reloading = false;
    bool usingRifle = false;    // a firearm (slot 0 or 1) is drawn
    bool atWall = false;        // in cover (animator "AtThewall")
    bool rifleAiming = false;   // aiming the drawn firearm (animator "Aiming")
    bool holdingJerry = false;  // holding a fuel can
    bool sniperAim = false;     // the scope zoom is on

    // --- Other state ---------------------------------------------------------------------------
    engine::Ref<game::RandomFakeImpact> RandomFakeImpact;  // near-miss marks (template)
    engine::Vector3 moveDirection;                         // movement vector of the frame loop
    float aimOffsetValue = 0;                              // crosshair spread read by the HUD
    float health = 100.0f;
    float healthMax = 100.0f;
    float armour = 0;  // points left in the worn vest
    float heart = 0;   // points left in the worn helmet
    float armourMaxHP = 0;
    float heartMaxHP = 0;
    engine::Ref<engine::GameObject> armourTempObj;  // the last dropped vest
    engine::Ref<engine::GameObject> heartTempObj;   // the last dropped helmet
    float armourTempValue = 0;                      // points left in a replaced vest
    float heartTempValue = 0;                       // points left in a replaced helmet
    uint8_t armourLevelNum = 0;                     // 0 none, else 1 to 3
    uint8_t heartLevelNum = 0;
    float _speed = 0;             // animator "Speed" of the frame
    float _strafe = 0;            // animator "Strafe" of the frame
    float _fallingSpeed = 1.0f;   // sink rate while gravity is 0, units per second
    float currentWallAngleY = 0;  // yaw of the cover wall, degrees
    float gravity = 3.0f;         // fall acceleration; 0 during the drop, 10 after landing
    float rotY = 0;               // aim height -1 to 1 (animator "AimHeight")
    float AimYSpeed = 4.0f;       // rotY per unit of "TouchVertical" per second
    float shootTime = 0;          // game time from which the next shot is allowed
    float medicalColdTimer = 0;   // medical kit cool-down, 1 after use
    engine::Vector3 fireRayDir;   // screen point of the last melee ray
    engine::Ray fireRay;
    engine::RaycastHit fireHit;
    float meleeAttackDis = 0;    // reach of melee rays (template)
    float posionTimer = 100.0f;  // <= 1 inside the poison, 100 outside
    float posionDamage = 1.0f;   // damage per poison tick
    int rank = 100;              // finishing place, fixed at death
    float vertical = 0;          // joystick axes of the frame, doubled
    float horizontal = 0;
    engine::Ref<engine::GameObject> PLayerSpine;  // spine bone of the get-up (template)
    engine::Ref<engine::GameObject> curJerrycan, currentHorse, currDoor;
    engine::Ref<engine::GameObject> currCar;  // the car the character is next to or driving
    engine::Ref<engine::GameObject> currGlide, currBike;
    engine::Ref<engine::GameObject> carCamPoint;       // camera point of the car being driven
    engine::Ref<engine::GameObject> currentWall;       // cover wall; only template data sets it
    engine::Ref<engine::GameObject> jerrycanPosition;  // hand point for the fuel can (template)
    engine::Ref<engine::GameObject> ShotGun;           // the child "remmington" (set-up)
    engine::Template bloodFX;                          // blood effect (template)
    engine::Ref<engine::Transform> bloodPos;           // where the blood effect is placed
    engine::Ref<engine::Transform> lookAtPos;          // look target below the orbit camera
    engine::Ref<engine::Transform> mountPoint;         // the horse mount point in use
    engine::Ref<engine::Transform> axeHolster;         // slot 2 ("axeHolster")
    engine::Ref<engine::Transform> handGunHolster;     // any hand gun ("deagleHolster")
    engine::Ref<engine::Transform> leftHolster;        // slot 0 ("leftHolster")
    engine::Ref<engine::Transform> rightHolster;       // slot 1 ("rightHolster")
    int currWeaponArrayIndex = -1;                     // backpack slot in the hands, -1 for none
    int tempWeaponArrayIndex = -1;                     // slot to draw again when auto-run ends
    engine::Ref<engine::AudioSource> m_AudioSource;
    bool isAutoMove = false;                  // auto-run is on
    bool isGroundedTemp = false;              // this frame's ground test
    WeaponInfo currentWeapon;                 // in the hands; the slot 3 record when nothing is drawn
    std::vector<WeaponInfo> backpackWeapons;  // the four slots (the constructor makes three)
    std::vector<WeaponInfo> WeaponList;       // every model the character can carry
    std::vector<engine::Ref<WeaponData>> pickItemList;  // loot in reach, oldest first
    engine::Ref<ComPonentControl> currentCom;           // shot effects of the weapon in hand
    int8_t medicalCount = 0;                            // medical kits carried
    int RankWeight = 1;                                 // weight of the rank in the end score
    float TempX = 0, TempY = 0;                         // camera angles saved when free look starts
    bool lookAround = false;                            // free look is on
    bool lookaroundReturn = false;                      // the camera returns from free look
    float a = 0, b = 0;                                 // smoothing velocities of that return
    bool _getInLowCar = false;                          // boarding a low car (animator "GetInLowCar")

    // --- Properties -----------------------------------------------------------------------------
    bool IsUseSniper() const { return currentWeapon.weaponType == 2; }
    bool IsUseRPG() const { return currentWeapon.weaponType == 4; }

    // --- Engine callbacks (CharacterControl.cpp, CharacterControlLoop.cpp) ------------------
    void Awake() override;
    void Start() override;
    void LateUpdate() override;  // the frame loop: after every Update
    void OnDestroy() override;

    // --- Set-up and colliders (CharacterControl.cpp) -----------------------------------------
    void TurnOffCollider();
    void TurnOnCollider();
    void SetLookAroundReturnDone();
    void ShotGunShot() {}  // animation event; does nothing

    // --- Frame loop (CharacterControlLoop.cpp) ---------------------------------------------------
    // The landing test: true when the ground sphere touches layer 15; the first touch ends
    // the drop.
    bool isGrounded();
    void SetCrouch();  // "Crouch" pressed this frame flips the crouch
    using CharacterBase::SetCrouch;
    void AtWall();
    void AtWallAim();
    engine::Routine LeaveWall();
    engine::Routine OpenDoor(int doorSide);  // 1 front, 2 back
    void AutoMoveBtn();                      // the HUD's auto-run button
    void footStep();                         // animation event
    void landing();                          // animation event

    // --- Weapons (CharacterControlWeapons.cpp) ----------------------------------------------------
    // The firing step of the frame loop, while rifleAiming.
    void FireStep();
    void ShootRay();
    // Melee with bare hands (damage 10, 20 on a "Head" collider) or with the melee weapon in
    // the hands. True when it hit a target whose hit skips the rest of the frame loop.
    bool Melee(bool bareHands);
    void WeaponBulletUpdate(int ArrayIndex, int Magazine, int TotalAmmo);
    void SendWeaponAbout(int index, int magazine, int value);  // receiver
    void OnReload();                                           // animation event
    void PlayNoEnoughtSound();
    void AimOffsetChange();
    engine::Routine SwapRifle(int ArrayIndex);
    engine::Routine SwapAxe();
    void hideAllweapon();
    void ShootEffect();  // receiver
    void SentSoundDir();
    // A weapon is scoped when it is a sniper rifle, or a scope rifle whose scope is shown.
    bool IsScoped(const WeaponInfo& weapon) const;
    void ScopeZoomIn();
    void ScopeZoomOut();
    // Scope zoom in when the slot's weapon is scoped and the orbit camera is aiming.
    void ZoomInIfAiming(int slot);

    // --- Damage and death (CharacterControlDamage.cpp) --------------------------------------------
    void TakeDamage(float damage, const std::string& KillerName);
    void SetHurtUI(engine::Vector3 Pos);
    void FakeFX();
    void FakeAttack();  // receiver
    void BloodEffect();
    void PlayInjuredSound();
    void AddKillCount();
    void SetPosionTimer(float TimerValue, float PosionDamage);
    void Death();
    void Die();
    void DeathEvent();
    void EndPanel();
    void EndPanelOffline();
    // The character leaves the online controller's playerObjList (run when it is destroyed).
    void LeavePlayerList();

    // --- Pick-up and backpack (CharacterControlPickup.cpp) ----------------------------------------
    void AddPickList(WeaponData& CurrPickItem);
    void RemovePickList(WeaponData& CurrPickItem);
    void PickItem(WeaponData& PickItem);
    void TakeMedical();
    void MedicalUpdate(int8_t Value);
    void ReplaceWeapon(int ArrayIndex, WeaponData& NewWeapon);
    void CreatSceneObject(const std::string& name, engine::Vector3 pos, engine::Quaternion rotation,
                          int _weaponBulletCount, int _realUseBullet);  // receiver
    void CreatSceneObject(const std::string& name, engine::Vector3 pos,
                          engine::Quaternion rotation);  // receiver
    void AimPointOn(int index);                          // receiver
    // The pick-up step of the frame loop ("Pick" pressed, the list not empty).
    void PickFirstItem();

    // --- Riding (CharacterControlRiding.cpp) --------------------------------------------------------
    void InCarAction(const std::string& CarName);
    void OffCarAction();
    void OnBikeAction(const std::string& BikeName);
    void OffBikeAction();
    void OnHorseAction(const std::string& HorseName);
    void OffHorseAction();
    engine::Routine GetInCar();
    engine::Routine GetOutCar();
    engine::Routine getOnBike();
    engine::Routine getOffBike();
    engine::Routine getOnHorse();
    engine::Routine getOffHorse();
    engine::Routine GetUp();
    void openCarDoorSound();
    void closeCarDoorSound();
    void jerrycanPick();
    void PouringGasSound();
    void finishFuelling();
    void TurnToRagdoll(float CurrentSpeed);
    // The car-door and bike probes: take the vehicle and its controller from the hit object.
    void TakeCar(engine::GameObject& car);
    void TakeBike(engine::GameObject& bike);
    // Getting off allowed now (the vehicle is slow enough; for the bike, hands are pinned).
    bool CanGetOffCar() const;
    bool CanGetOffBike() const;

    // --- Glider and parachute (CharacterControlGlider.cpp) ----------------------------------------
    void SetFallingDevice(bool UseGlider, const std::string& GliderName);
    void GetOfGlider();
    void SetParachuteMatAndStatus(int parachuteMatIndex, bool parachuteStatus);
    void SetGliderMat(int gliderMatIndex);
    void DestroyParachute();
    // Seats the character on a glider; false (nothing done) when the glider is broken.
    // pinHands: the drop start's mount, which also pins the hands to the bar.
    bool MountGlider(engine::GameObject& glider, bool pinHands);
    // Camera-side steps the character asks of the orbit camera, the fog follower, the map
    // line and the safe area.
    bool GetCameraAngles(float& x, float& y) const;  // false without an orbit camera
    void SetCameraAngles(float x, float y);
    void SetCameraDistanceMax(float distance);
    bool CameraAiming() const;
    void SetLookIKWeight(float weight);
    void SetFogFollowerScale(engine::Vector3 scale);
    void UpdateMapLine();             // the map line to the safe area, while grounded
    bool SafeAreaChildShown() const;  // the safe area's first child is shown
    void ShowSafeAreaChild();

    // --- Set-up and frame loop (character) ----------------------------------------------------
    // The local-copy test (see the module comment).
    bool IsLocalCopy() const;
    // Auto-run ends: the saved slot is drawn again (the melee slot as the melee weapon).
    void AutoRunRedraw();
    // The door kick on a front (1) or back (2) door panel the forward probe hit.
    void DoorKick(engine::Transform& panel, int side);
    bool Landed() const { return landed_; }

  private:
    // Animator parameter indices, looked up once at set-up (-1: the controller lacks it).
    struct AnimatorIds {
        int speed = -1, strafe = -1, aimHeight = -1, bikeSpeed = -1, grounded = -1, jump = -1, glider = -1,
            shaking = -1, weaponType = -1, aiming = -1, slideToCover = -1, jumpOverObstcle = -1,
            jumpUpHigh = -1, reloadWeapon = -1, crouch = -1, usingRifle = -1;
        int jumpFwdLayer = -1;  // the layer whose "JumpFWD" state holds the body still
    };
    void StartDrop(SingledModeContraled* offline, SrealControlSyem* online, bool mine);
    int ParachuteSkin() const;
    void TakeCameraParts();
    void ResolveAnimatorParameters();
    // The view mirrors the owner's animator values to the other copies.
    void MirrorAnimator();
    void SetAnimBool(int id, bool on);
    void SetAnimFloat(int id, float value);
    // The first ground contact ends the drop (run by isGrounded).
    void FirstLanding();
    // Master duty: removes a character whose owner left. True when it acted.
    bool RemoveOrphan();
    void TracePose();
    // The map line to the safe area, and the safe area's marker (its first child).
    void DrawMapLine();
    static bool SafeMarkerShown();
    static void ShowSafeMarker();

    AnimatorIds anim_;
    // The scene's singletons the owner loop uses each frame, found at set-up.
    engine::Ref<GameOnThePadPanel> hud_;
    engine::Ref<MatchControllerBase> seaController_;  // the controller whose seaLevel counts
    engine::Ref<MapLine> mapLine_;
    engine::Ref<SafeArea> safeArea_;
    bool landed_ = false;               // root motion is on: the drop is over
    bool orphanHandled_ = false;        // the master removed this orphan
    float dropStartTime_ = 0;           // game time of the set-up or the drop start, seconds
    float nextPoseTrace_ = 0;           // game time of the next character_pose sample
    net::NetworkView* view_ = nullptr;  // this character's view, taken at set-up

  public:
    // --- Weapons (CharacterControlWeapons.cpp) ----------------------------------------------------
    // What a shot or a melee blow hit.
    enum class HitKind { None, Bot, Enemy, Player, Bike, Car, World };
    static constexpr float kMeleeSwingSeconds = 0.5f;  // one blow per swing of the melee clip
    static constexpr float kSwapSeconds = 0.5f;        // the swap animation's flag stays this long
    static constexpr float kSoundDirRange = 300.0f;    // gunfire markers for shooters nearer than this
    // Fills backpack slot `slot` with the WeaponList weapon named `weaponName`, as a pick-up
    // fills it (the model shown on every copy and put in its holster, the HUD slot icon):
    // a firearm (slots 0 and 1) gets a full magazine and three magazines in reserve, and with
    // `scopeLevel` 0-2 (type-5 weapons only; -1 for none) the scope of that level fitted. The
    // melee slot (2) takes only a melee weapon (type 0), the firearm slots only firearms.
    // Local copy only; false, with nothing changed, for anything else.
    bool FillWeaponSlot(int slot, const std::string& weaponName, int scopeLevel = -1);
    // The ammunition of a slot on this copy (and of the record in the hands when it is that slot).
    void SetSlotAmmo(int slot, int magazine, int total);
    // Ends a reload in progress without moving rounds.
    void CancelReload();
    // The orbit camera's aiming flag (put away weapons clear it).
    void SetCameraAiming(bool on);
    // The gunfire marker for a shot at `shooter` heard by a player at `listener` facing
    // `forward` (with `right`): 2 ahead, 3 behind, 1 right, 0 left (a side wins a tie), -1 for
    // none (kSoundDirRange or farther).
    static int SoundDirFor(engine::Vector3 listener, engine::Vector3 forward, engine::Vector3 right,
                           engine::Vector3 shooter);

    // --- Damage and death (CharacterControlDamage.cpp) ------------------------------------------
    static constexpr float kDeathEventDelay = 3.0f;  // seconds from the death to DeathEvent
    // The loot box a death leaves (a network object owned by the dead player).
    engine::Template deathBoxPrefab{"GameProps/Props/Box"};
    static constexpr float kArmourPointsPerLevel = 100.0f;  // a vest's or helmet's full points per level
    // Puts a vest (`helmet` false) or a helmet of level 1-3 on with its full points (100 a level),
    // mirrored to every copy as a pick-up sends it. Local copy only; false for another level.
    bool FillArmourSlot(bool helmet, int level);
    // The score of this character's end panel, once it was computed.
    const std::optional<EndScore>& EndResult() const { return endScore_; }

  private:
    struct ShotRecord {
        HitKind hit = HitKind::None;
        std::string target;
        int damage = 0;
        bool head = false;
        bool melee = false;
        bool rocket = false;
    };
    net::NetworkView* NetView() const;
    engine::Ray ScreenCentreRay() const;
    // The closest hit within `reach` that is not one of this character's own colliders.
    bool CastShot(const engine::Ray& ray, float reach, engine::RaycastHit& hit);
    // What a shot or blow of `damage` does to what it hit (the dispatch both share).
    HitKind HitTarget(const engine::RaycastHit& hit, int damage, bool head, bool shot);
    bool HitOfflineEnemy(engine::GameObject& root, const engine::RaycastHit& hit, int damage, bool head,
                         bool shot);
    void TraceShot(bool melee);
    void DrawWeapon(int slot, bool rifle);
    static void Holster(WeaponInfo& weapon);
    static std::string TemplateName(const engine::Template& templ);
    void FillDeathBox();
    // The match controller's alive count (online, else offline); -1 without either.
    float AliveCountNow() const;
    void ShowEndScore(const EndScore& score, bool offline);
    void TraceEnd(const EndScore& score, const char* mode);

    std::vector<const engine::GameObject*> shotIgnore_;  // this character's object, for the shot rays
    float meleeReadyTime_ = 0;                           // game time from which the next blow lands
    ShotRecord lastShot_;
    std::optional<EndScore> endScore_;  // computed by the first end panel

  public:
    // --- Pickup: the one-pickup claim and the drop allowance (CharacterControlPickup.cpp) -----
    // The item this copy claimed and the master has not answered yet; "Pick" waits for it.
    engine::Ref<WeaponData> pendingClaim;
    // Master copy: drops (CreatSceneObject, the view's vest and helmet drops) this player may
    // still ask for; each granted pickup sets it to 2 (a weapon and its scope).
    int dropAllowance = 0;
    static constexpr int kDropsPerPickup = 2;
    static constexpr float kDropReach = 5.0f;  // a drop is made within this of the character
    static constexpr int kMaxAmmo = 9999;
    // True when `item` would stay in the world if picked now (nothing it could go to).
    bool ItemStays(const WeaponData& item) const;
    // The taking steps of a granted claim (the item's values are still readable).
    void TakeClaimedItem(WeaponData& item);
    // The claim on `item` ended without it (another player took it, or nobody answered).
    void ClaimEnded(WeaponData& item);
    // Master copy: one drop of this player's allowance; false when none is left (offline true).
    bool ConsumeDropAllowance();

  public:
    // --- Riding (CharacterControlRiding.cpp) ----------------------------------------------------
    engine::Ref<CarControll> curCarControl;   // the car of currCar
    engine::Ref<BikeControl> curBikeControl;  // the bike of currBike
    // Ends any ride at once (the vehicle exploded or was destroyed): off the vehicle and on
    // foot at once, the boarding routines stopped, the HUD back to the on-foot panels.
    void EndRide();
    // The horse's controller, or null when not on (or next to) a horse.
    HorseControl* CurrentHorseControl() const;
    // The orbit camera follows `horse` while riding (null: the character again).
    void SetCameraHorse(HorseControl* horse);
};

// Registers CharacterControl's configurable fields and the methods called on it by name.
void RegisterCharacterControl(engine::TypeRegistry& registry);

}  // namespace game
