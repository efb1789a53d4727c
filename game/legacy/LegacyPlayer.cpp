/*
 * Drives the legacy player in offline and online matches: movement, parachute descent, weapon
 * models, animator values and HUD. Awake settles who owns the copy, and Start gathers the
 * components and cameras the rest relies on. On the owner's copy Update runs the weapon, poison,
 * free look and spread steps, while FixedUpdate moves the body, through Descend until Land clears
 * the controller's isFly and through Walk after that. Other copies follow mirrored animator values
 * and remote calls. State setters store their value on whichever copy they run, but reach the HUD
 * only through Hud(), which is null on copies not owned.
 */
#include "game/legacy/LegacyPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/world/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PlayerPrefsManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/RPCSender.h"
#include "game/legacy/PlayerMoveControlOffline.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

nlohmann::json Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

}  // namespace

// --- Properties ----------------------------------------------------------------------------------

bool LegacyPlayer::IsMine() const {
    return mode_ == LegacyMode::Offline || mine_;
}

void LegacyPlayer::InPoison(bool on) {
    inPoison = on;
    if (GameOnThePadPanel* hud = Hud()) {
        if (on)
            hud->SetPosionOn();
        else
            hud->SetPosionOff();
    }
}

void LegacyPlayer::KillCount(int value) {
    killCount = value;
    if (GameOnThePadPanel* hud = Hud()) hud->SetKillText(engine::FormatInt(value));
}

void LegacyPlayer::Medical(int value) {
    medical = value;
    if (GameOnThePadPanel* hud = Hud()) hud->SetMedicalText(engine::FormatInt(value));
}

void LegacyPlayer::ArHp(float value) {
    arHp = value;
    if (GameOnThePadPanel* hud = Hud()) hud->SetArHpText(engine::FormatFloat(value), armourMaxHP);
}

void LegacyPlayer::HeartHP(float value) {
    heartHP = value;
    if (GameOnThePadPanel* hud = Hud()) hud->SetHeartHPText(engine::FormatFloat(value), heartMaxHP);
}

void LegacyPlayer::SetHp(float value) {
    Hp = value;
    GameOnThePadPanel* hud = Hud();
    // The bar takes a fraction, so 75 of 100 shows as 0.75; the maxHp test keeps a zero maximum
    // from being divided by.
    if (hud && hud->playerHpSlider && maxHp > 0) hud->playerHpSlider->SetFillAmount(Hp / maxHp);
}

// useWeaponID is a slot, not a weapon id: slot 1 holding id 6 gives true. A slot outside 0 to 2 is
// turned away before it can index the array.
bool LegacyPlayer::useSniper() const {
    if (useWeaponID < 0 || useWeaponID > 2) return false;
    const int id = weaponIDs[static_cast<size_t>(useWeaponID)];
    return id == 5 || id == 6 || id == 8;
}

// --- Helpers -------------------------------------------------------------------------------------

MatchControllerBase* LegacyPlayer::Controller() const {
    if (mode_ == LegacyMode::Online) return SrealControlSyem::Instance().Get();
    return SingledModeContraled::Instance().Get();
}

// The HUD's setters act only on the owner's copy (always offline).
GameOnThePadPanel* LegacyPlayer::Hud() const {
    if (!IsMine()) return nullptr;
    // hud_ is filled in Start, so a setter that runs earlier falls back to the current panel
    // instance.
    if (hud_) return hud_.Get();
    return GameOnThePadPanel::Instance().Get();
}

bool LegacyPlayer::ControllerFlying() const {
    MatchControllerBase* c = Controller();
    return c && c->isFly;
}

void LegacyPlayer::Click() const {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get()) bank->PlayClick();
}

int LegacyPlayer::ViewId() const {
    return photonView ? photonView->ViewId() : 0;
}

void LegacyPlayer::Trace(const char* kind, nlohmann::json fields) const {
    engine::TraceWriter& trace = GetContext().Trace();
    // The caller has already built the fields by the time this test runs, so a disabled trace
    // saves only the emitting.
    if (!trace.Enabled()) return;
    trace.Emit(kind, std::move(fields));
}

bool LegacyPlayer::CastRay(const engine::Ray& ray, float reach, engine::RaycastHit& hit, int mask) const {
    return GetContext().GetSystem<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, &hit, reach,
                                                                  mask, &rayIgnore_);
}

engine::Ray LegacyPlayer::CentreRay() const {
    engine::Camera* camera = playerCamera.Get();
    // Without a camera the ray starts at the body and follows its forward direction, so callers
    // still get a usable ray.
    if (!camera) return {transform().position(), transform().forward()};
    engine::Vector3 centre{static_cast<float>(camera->pixelWidth() / 2),
                           static_cast<float>(camera->pixelHeight() / 2), 0};
    return camera->ScreenPointToRay(centre);
}

// Goes from slot to weapon id to model: if slot 1 holds id 5, the result is weapons[5]. Id 0
// stands for an empty slot, so the first entry of the list is never returned. The result can be
// null and callers must test it.
engine::GameObject* LegacyPlayer::Model(int slot) const {
    if (slot < 0 || slot > 2) return nullptr;
    const int id = weaponIDs[static_cast<size_t>(slot)];
    if (id <= 0 || id >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<size_t>(id)].Get();
}

void LegacyPlayer::HideModel(int slot) {
    if (engine::GameObject* model = Model(slot)) model->SetActive(false);
}

// Hides every model before showing one, so two are never left visible together. An id of 0, or one
// past the list, leaves all of them hidden.
void LegacyPlayer::ShowOnly(int modelId) {
    for (auto& w : weapons)
        if (w) w->SetActive(false);
    if (modelId > 0 && modelId < static_cast<int>(weapons.size()) && weapons[static_cast<size_t>(modelId)])
        weapons[static_cast<size_t>(modelId)]->SetActive(true);
}

// --- Life cycle ----------------------------------------------------------------------------------

void LegacyPlayer::Awake() {
    if (PlayerCamera* camera = PlayerCamera::Instance().Get()) {
        sceneCamera_ = camera;
        cameraTurnspeed = camera->turnSpeed;
    }
    photonView = GetComponent<net::NetworkView>();
    // Decided once, like the character's: the view has its id and owner before Awake.
    if (mode_ == LegacyMode::Online) {
        net::NetworkView* view = photonView.Get();
        // Outside a room there is no other owner, so the copy counts as ours. Inside one, a view
        // without an owner does not, even when isMine() holds.
        mine_ = !RPCSender::InRoom() || (view && view->isMine() && view->HasOwner());
    }
}

void PlayerMoveControlOffline::Awake() {
    // The instance is published before the shared set-up, so code that looks the player up by slot
    // finds it from here on.
    Instance() = this;
    LegacyPlayer::Awake();
}

void LegacyPlayer::Start() {
    // Anything these held before Start is discarded; the player begins with empty slots and no
    // ammunition.
    damage = {};
    weaponIDs = {};
    realUseBullet = {};
    useBullet = {};
    weaponBulletCount = {};
    fireTime = {};
    // Walk overwrites moveSpeed while sprinting, so the walking speed has to be saved here for the
    // release of the button to restore it. The sprint speed is derived once from the same value
    // and does not build up over repeated sprints.
    tempMoveSpeed = moveSpeed;
    fastMoveSpeed = moveSpeed * kSprintFactor;
    player = GetComponent<engine::CharacterController>();
    playerAni = GetComponent<engine::Animator>();
    if (!photonView) photonView = GetComponent<net::NetworkView>();
    // CastRay leaves out the objects in this list. Descend casts from the player's own position,
    // and without the entry the player could be taken for the ground.
    rayIgnore_.assign(1, &gameObject());
    // The animator must have been fetched by now: both this call and MirrorAnimator return without
    // effect when playerAni is empty.
    ResolveAnimator();
    if (mode_ == LegacyMode::Online) MirrorAnimator();
    hud_ = GameOnThePadPanel::Instance();
    if (!sceneCamera_) sceneCamera_ = PlayerCamera::Instance();
    for (engine::Transform* t : gameObject().GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject().name() == "LookPos") {
            lookPos = t;
            break;
        }
    if (PlayerCamera* camera = sceneCamera_.Get()) {
        // The match's jump put the scene camera away for the character's own; the legacy
        // player looks through the scene camera, which follows its LookPos.
        if (IsMine()) {
            camera->gameObject().SetActive(true);
            // A model without a LookPos child is followed by its own transform instead.
            camera->target = lookPos ? lookPos.Get() : &transform();
        }
        if (!playerCamera) playerCamera = camera->GetComponent<engine::Camera>();
    }
    // Reached when the scene camera is absent or has no camera component; an assigned playerCamera
    // is kept.
    if (!playerCamera) playerCamera = engine::Camera::main();
    for (auto& w : weapons)
        if (w) w->SetActive(false);

    if (mode_ == LegacyMode::Online) {
        SetHp(maxHp);
        // Only the owner reads the saved name. A remote copy does not look at the local
        // preferences, which belong to another player, and takes its name from the Init call.
        if (IsMine()) {
            playerName = engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "");
            RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::Init, RemoteTarget::AllBuffered,
                               playerName);
        }
        // The view id tells the copies apart: view 1001 becomes "LocalPlayer1001" on its owner's
        // side and "RemotePlayer1001" elsewhere.
        gameObject().SetName((IsMine() ? "LocalPlayer" : "RemotePlayer") + engine::FormatInt(ViewId()));
        if (SrealControlSyem* online = SrealControlSyem::Instance().Get())
            online->playerObjList.emplace_back(&gameObject());
    } else {
        playerName = engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "");
        SetHp(maxHp);
    }
    // The fog tracks the owner's body only; a remote copy starting later must not take over the
    // target.
    if (IsMine())
        if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) fog->targetMove = &transform();
    Trace("legacy_spawn", {{"player", ViewId()},
                           {"name", playerName},
                           {"object", gameObject().name()},
                           {"mine", IsMine()},
                           {"mode", mode_ == LegacyMode::Online ? "online" : "offline"}});
}

// The owner's animator values reach the other copies with the mirrored pose; a sample that is
// not all finite is ignored whole.
void LegacyPlayer::MirrorAnimator() {
    net::NetworkView* view = photonView.Get();
    if (!view || !view->observeTransform || !playerAni) return;
    // The callbacks hold a Ref and test it on each call, because the view may still call them when
    // the player is gone.
    engine::Ref<LegacyPlayer> self(this);
    view->gatherValues = [self](std::vector<float>& out) {
        LegacyPlayer* p = self.Get();
        engine::Animator* ani = p ? p->playerAni.Get() : nullptr;
        if (!ani) return;
        const AnimIds& id = p->anim_;
        auto f = [ani](int i) { return i >= 0 ? ani->GetFloat(i) : 0.0f; };
        auto b = [ani](int i) { return i >= 0 && ani->GetBool(i) ? 1.0f : 0.0f; };
        // The order of these eight values is the format that applyValues reads by index, so both
        // lists must change together, along with the size check there. Flags travel as 1 or 0, and
        // a missing weapon type as -1.
        out.insert(out.end(),
                   {f(id.Speed), b(id.IsGround), b(id.Jump),
                    id.WeaponType_int >= 0 ? static_cast<float>(ani->GetInteger(id.WeaponType_int)) : -1.0f,
                    b(id.Shoot_b), b(id.FullAuto_b), b(id.Reload_b), b(id.Death)});
    };
    view->applyValues = [self](const std::vector<float>& in) {
        LegacyPlayer* p = self.Get();
        // A sender without an animator adds no values, and the size test then drops that sample.
        if (!p || in.size() != 8) return;
        for (float v : in)
            if (!std::isfinite(v)) return;
        const AnimIds& id = p->anim_;
        p->AnimFloat(id.Speed, engine::Mathf::Clamp(in[0], 0.0f, 1.0f));
        p->AnimBool(id.IsGround, in[1] != 0);
        p->AnimBool(id.Jump, in[2] != 0);
        // Clamping comes before the cast, since converting a float outside the int range is
        // undefined. The range covers what Walk sets, from -1 while sprinting to 10 for the third
        // slot.
        p->AnimInt(id.WeaponType_int, static_cast<int>(engine::Mathf::Clamp(in[3], -1.0f, 10.0f)));
        p->AnimBool(id.Shoot_b, in[4] != 0);
        p->AnimBool(id.FullAuto_b, in[5] != 0);
        p->AnimBool(id.Reload_b, in[6] != 0);
        p->AnimBool(id.Death, in[7] != 0);
    };
}

void LegacyPlayer::ResolveAnimator() {
    engine::Animator* ani = playerAni.Get();
    if (!ani) return;
    anim_.Speed = ani->GetParameterIndex("Speed");
    anim_.IsGround = ani->GetParameterIndex("IsGround");
    anim_.Jump = ani->GetParameterIndex("Jump");
    anim_.WeaponType_int = ani->GetParameterIndex("WeaponType_int");
    anim_.Shoot_b = ani->GetParameterIndex("Shoot_b");
    anim_.FullAuto_b = ani->GetParameterIndex("FullAuto_b");
    anim_.Reload_b = ani->GetParameterIndex("Reload_b");
    anim_.Death = ani->GetParameterIndex("Death");
}

// A negative index means that the parameter was not resolved, so the call is dropped. This lets a
// controller lacking some parameters work with the rest.
void LegacyPlayer::AnimBool(int id, bool value) {
    if (id >= 0 && playerAni) playerAni->SetBool(id, value);
}
void LegacyPlayer::AnimFloat(int id, float value) {
    if (id >= 0 && playerAni) playerAni->SetFloat(id, value);
}
void LegacyPlayer::AnimInt(int id, int value) {
    if (id >= 0 && playerAni) playerAni->SetInteger(id, value);
}

void LegacyPlayer::OnDestroy() {
    if (SrealControlSyem* online = SrealControlSyem::Instance().Get()) {
        auto& list = online->playerObjList;
        // Takes out the entry that Start added. An offline player has none, so for it the list
        // stays as it was.
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const engine::Ref<engine::GameObject>& o) { return o.Get() == &gameObject(); }),
                   list.end());
    }
}

void LegacyPlayer::RemoveOrphan() {
    // The master removes a player whose owner left, or the alive count never falls for it.
    if (mode_ != LegacyMode::Online || orphanHandled_) return;
    net::NetworkView* view = photonView.Get();
    // Views that belong to the scene or the room have no player owner by design and must not be
    // mistaken for abandoned ones.
    if (!view || view->HasOwner() || view->IsSceneView() || view->IsRoomObject()) return;
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (!online || !SrealControlSyem::IsMasterClient()) return;
    net::NetworkService* service = net::NetworkService::Of(GetContext());
    if (!service) return;
    // Set only once all checks have passed, so a missing service is tried again on the next frame.
    // It is set before the count changes, so the count falls once even if the object lives on for
    // a few more frames.
    orphanHandled_ = true;
    // A dead player is not subtracted here: with 10 alive, losing a living player's owner gives 9,
    // losing a dead one's leaves 10.
    if (!isDeath) {
        online->AliveCount(online->AliveCount() - 1);
        online->SendAliveCount();
    }
    service->Destroy(gameObject());
}

void LegacyPlayer::LateUpdate() {
    // This runs on every copy, unlike Update, because the player to be removed is one that the
    // master does not own.
    RemoveOrphan();
}

void LegacyPlayer::Update() {
    if (!IsMine() || isDeath) return;
    const float dt = GetContext().Time().deltaTime;
    medicalTimer += dt;
    // Grounded grace.
    if (player && !player->isGrounded()) {
        // Off the ground, isGround stays true until fallTimer reaches the grace time, so small
        // bumps do not switch the animator to falling. During the flight phase the timer stands
        // still and isGround keeps its value. A player without a character controller counts as
        // grounded.
        if (!ControllerFlying()) {
            fallTimer += dt;
            isGround = fallTimer < kGroundGrace;
        }
    } else {
        isGround = true;
        fallTimer = 0;
    }
    Pick();
    SetUseWeaponID();
    SetReload();
    SetBulletText();
    SetAim();
    UseMedical();
    FreeLook();
    Poison();
    Fire();
    Spread();
}

// Moves the crosshair spread towards a target by a fixed amount per call: up by 5 while shooting,
// down by 1.5 when still or using a melee weapon, and by 3 towards the walking value otherwise. A
// spread of 30 thus closes in 20 calls at rest. Sprinting counts as moving because Walk sets
// vertical to 1.
void LegacyPlayer::Spread() {
    const bool still = horizontal == 0 && vertical == 0;
    if (isShoot && !isMeleeAttack)
        aimOffsetValue = engine::Mathf::MoveTowards(aimOffsetValue, kMaxSpread, 5);
    else if (isShoot || still)
        aimOffsetValue = engine::Mathf::MoveTowards(aimOffsetValue, 0, 1.5f);
    else
        aimOffsetValue = engine::Mathf::MoveTowards(aimOffsetValue, kMovingSpread, 3);
    if (GameOnThePadPanel* hud = Hud()) {
        hud->AimOffset(aimOffsetValue);
        hud->AimColorChange(isAimEnemy);
    }
}

void LegacyPlayer::FreeLook() {
    PlayerCamera* camera = sceneCamera_.Get();
    if (engine::Input::GetButton("LookAround") && !ControllerFlying()) {
        lookAround = true;
        canShoot = false;
        // Computed from the saved speed and not from the current one, as this runs on every frame
        // the button is held: a saved 2 stays at 8 instead of growing fourfold each time.
        if (camera) camera->turnSpeed = cameraTurnspeed * 4;
        if (GameOnThePadPanel* hud = Hud()) hud->SetAimOff();
    }
    if (engine::Input::GetButtonUp("LookAround")) {
        lookAround = false;
        if (weapon01IsUse || weapon02IsUse || weapon03IsUse) canShoot = true;
        if (camera) camera->turnSpeed = cameraTurnspeed;
        if (GameOnThePadPanel* hud = Hud()) hud->SetAimOn();
        // The body kept its heading while lookAround held FollowYaw back. That heading is given to
        // the camera, so the view returns to the body and the body does not swing round to the
        // view.
        y = transform().localEulerAngles().y;
        if (playerCamera) playerCamera->transform().SetRotation(engine::Quaternion::Euler(0, y, 0));
    }
}

void LegacyPlayer::FixedUpdate() {
    if (!IsMine() || isDeath || isDrive) return;
    const float dt = GetContext().Time().deltaTime;
    horizontal = engine::Input::GetAxis("Horizontal");
    vertical = engine::Input::GetAxis("Vertical");
    // A NaN or infinite axis would pass through the movement into the position, where later input
    // could not undo it.
    if (!std::isfinite(horizontal)) horizontal = 0;
    if (!std::isfinite(vertical)) vertical = 0;
    if (ControllerFlying())
        Descend(dt);
    else
        Walk(dt);
    FollowYaw(dt);
}

void LegacyPlayer::Descend(float dt) {
    engine::RaycastHit hit;
    const engine::Ray down{transform().position(), engine::Vector3::down()};
    // Ground within one unit below ends the descent, and this step makes no further move.
    if (CastRay(down, 1.0f, hit, engine::Physics::DefaultRaycastLayers)) {
        Land();
        return;
    }
    // Online, hasParachute turns true only when the remote call is carried out, which may take
    // several steps. parachuteAsked_ keeps those steps from sending it again, and a refused index
    // is not retried either.
    if (!hasParachute && !parachuteAsked_) {
        parachuteAsked_ = true;
        int index = 0;
        if (PlayerPrefsManager* prefs = PlayerPrefsManager::Instance().Get())
            index = prefs->GetUseParachute();
        if (mode_ == LegacyMode::Online)
            RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::SetParachuteMaterial, RemoteTarget::All,
                               index);
        else
            SetParachuteMaterial(index);
    }
    if (engine::Transform* first = transform().GetChild(0))
        first->SetRotation(engine::Quaternion::Euler(0, y, 0));
    if (PlayerCamera* camera = sceneCamera_.Get()) camera->distance = 15;
    engine::Transform& t = transform();
    // Move takes a distance, so each part is multiplied by dt. With moveSpeed 5, full forward
    // input and a step of 0.02 s, the player glides 5 * 4 * 0.02 = 0.4 units.
    engine::Vector3 move = t.forward() * (vertical * moveSpeed * 4 * dt) +
                           t.right() * (horizontal * moveSpeed * 4 * dt) +
                           engine::Vector3::down() * (2 * fallSpeed * dt);
    if (player)
        player->Move(move);
    else
        t.SetPosition(t.position() + move);
}

void LegacyPlayer::Land() {
    if (mode_ == LegacyMode::Online)
        RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::DestroyParachute, RemoteTarget::All);
    else
        DestroyParachute();
    if (engine::Transform* first = transform().GetChild(0))
        first->SetRotation(engine::Quaternion::Euler(0, y, 0));
    if (PlayerCamera* camera = sceneCamera_.Get()) {
        camera->distance = 6;
        camera->SetClippingPlanesFar();
    }
    if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) {
        fog->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        fog->highOffset = 140;
    }
    if (MatchControllerBase* c = Controller()) {
        c->isBegin = true;
        c->gameTimer = 0;
        // Clearing isFly is what makes the next FixedUpdate choose Walk, and so keeps Land from
        // running again.
        c->isFly = false;
        if (mode_ == LegacyMode::Online) {
            // The assignments above change this client's controller only; the call on the
            // controller's own view tells the others that the match has begun.
            if (auto* online = dynamic_cast<SrealControlSyem*>(c))
                RPCSender::CallRPC(online->GetComponent<net::NetworkView>(), online,
                                   &SrealControlSyem::SetBegin, RemoteTarget::All, true);
        }
    }
    landed_ = true;
    Trace("legacy_land", {{"player", ViewId()}, {"pos", Point(transform().position())}});
}

void LegacyPlayer::Walk(float dt) {
    engine::Animator* ani = playerAni.Get();
    if (engine::Input::GetButton("Fast")) {
        moveSpeed = fastMoveSpeed;
        // Sprinting ignores the stick and runs straight ahead. The weapon in hand is hidden and
        // shooting blocked until the button is released.
        horizontal = 0;
        vertical = 1;
        if (engine::GameObject* model = Model(useWeaponID)) model->SetActive(false);
        AnimInt(anim_.WeaponType_int, -1);
        canShoot = false;
    }
    if (engine::Input::GetButtonUp("Fast")) {
        moveSpeed = tempMoveSpeed;
        StartChangeGun();
        if (ani) {
            // The first two slots pass their weapon id to the animator, while the third passes 10
            // whatever it holds: id 5 in slot 0 gives 5.
            if (weapon01IsUse || weapon02IsUse)
                AnimInt(anim_.WeaponType_int, weaponIDs[static_cast<size_t>(useWeaponID)]);
            else if (weapon03IsUse)
                AnimInt(anim_.WeaponType_int, 10);
        }
    }
    moveDirection = transform().TransformDirection({horizontal, 0, vertical});
    // The larger of the two magnitudes is used, so -0.3 sideways with 0.8 forward gives 0.8, and
    // walking backwards also gives a positive speed.
    AnimFloat(anim_.Speed, std::max(std::fabs(horizontal), std::fabs(vertical)));
    // The button only starts the animation. The body rises once SetJumpOn or SetStandJumpOn is
    // called, and stops when the matching Down method clears the flag.
    if (engine::Input::GetButtonDown("Jump") && !isJump && ani) AnimBool(anim_.Jump, true);
    engine::Vector3 step;
    if (isJump) step = step + engine::Vector3::up() * jumpSpeed;
    if (isStandJump) step = step + (engine::Vector3::up() + moveDirection.Normalized()) * jumpSpeed;
    if (player) {
        if (step != engine::Vector3::zero()) player->Move(step);
        // SimpleMove is given a speed, so dt is not applied here, while the jump step above is a
        // distance per fixed step.
        player->SimpleMove(moveDirection * moveSpeed);
    }
    AnimBool(anim_.IsGround, isGround);
    (void)dt;
}

void LegacyPlayer::FollowYaw(float dt) {
    if (lookAround) return;
    if (!playerCamera) return;
    const float target = playerCamera->transform().localEulerAngles().y;
    // The angle version takes the short way round: from 350 to 10 degrees it turns 20 forwards,
    // not 340 back.
    y = engine::Mathf::SmoothDampAngle(y, target, a, 0.2f, dt);
    transform().SetRotation(engine::Quaternion::Euler(0, y, 0));
}

// --- Jump events ----------------------------------------------------------------------------------

void LegacyPlayer::SetJumpOn() {
    isJump = true;
    if (player) {
        // With no step height and a slope limit of 90, ledges and steep faces do not affect the
        // controller in mid-jump. SetJumpDown puts back fixed values, not the ones found here, so
        // other settings on the prefab do not survive a jump.
        player->stepOffset = 0;
        player->slopeLimit = 90;
    }
}

void LegacyPlayer::SetStandJumpOn() {
    isStandJump = true;
    if (player) {
        player->stepOffset = 0;
        player->slopeLimit = 90;
    }
}

void LegacyPlayer::SetJumpDown() {
    isJump = false;
    if (player) {
        player->stepOffset = 0.3f;
        player->slopeLimit = 45;
    }
    AnimBool(anim_.Jump, false);
}

void LegacyPlayer::SetStandJumpDown() {
    isStandJump = false;
    if (player) {
        player->stepOffset = 0.3f;
        player->slopeLimit = 45;
    }
    AnimBool(anim_.Jump, false);
}

// --- Receivers -----------------------------------------------------------------------------------

void LegacyPlayer::Init(const std::string& PlayerName) {
    // The limit counts bytes, not characters: 22 characters of three bytes each make 66 and are
    // refused. The earlier name then stays in place.
    if (PlayerName.size() > kMaxNameBytes) {
        engine::LogWarning("PlayerMoveControl: \"Init\" refused: a name over 64 bytes");
        return;
    }
    playerName = PlayerName;
    MatchControllerBase* c = Controller();
    if (c && !c->isWait)
        if (GameControlReceiver* relay = GameControlReceiver::_instance().Get())
            relay->useNameList.push_back(playerName);
}

void LegacyPlayer::SetParachuteMaterial(int MaterialIndex) {
    if (hasParachute) return;  // asked for once; a second call does nothing
    // With three materials, 0 to 2 pass and 3 is refused. An empty list accepts any index from 0
    // up, because none is looked up later.
    if (MaterialIndex < 0 ||
        (!parachuteMaterials.empty() && MaterialIndex >= static_cast<int>(parachuteMaterials.size()))) {
        engine::LogWarning("PlayerMoveControl: \"SetParachuteMaterial\" refused: index outside the list");
        return;
    }
    if (!parachute.empty()) {
        engine::GameObject* made =
            GetContext().Instantiate(parachute, transform().position(), transform().rotation(), &transform());
        if (made) {
            parachuteTemp = made;
            if (!parachuteMaterials.empty())
                if (auto* renderer = made->GetComponentInChildren<engine::Renderer>(true))
                    renderer->SetMaterial(
                        engine::Material{parachuteMaterials[static_cast<size_t>(MaterialIndex)]});
        }
    }
    // Set even when no parachute prefab is configured, so the request counts as done.
    hasParachute = true;
}

void LegacyPlayer::DestroyParachute() {
    if (parachuteTemp) engine::Destroy(parachuteTemp.Get());
    // Emptying the reference makes a second call harmless. hasParachute stays true, so no new
    // parachute opens after landing.
    parachuteTemp = nullptr;
}

void LegacyPlayer::SetDriveOn(bool IsInTank) {
    isDrive = true;
    inTank = IsInTank;
    transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    // FixedUpdate stops while driving, so Walk no longer updates this value; without the reset the
    // walking animation would go on.
    AnimFloat(anim_.Speed, 0);
    if (player) player->detectCollisions = false;
}

void LegacyPlayer::SetDriveOff() {
    isDrive = false;
    inTank = false;
    transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    if (player) player->detectCollisions = true;
}

void LegacyPlayer::SetInPoison(bool isInPoison, float PoisonDamage) {
    InPoison(isInPoison);
    posionDamage = PoisonDamage;
}

void LegacyPlayer::AddKillCount() {
    // On a copy owned by someone else the call does nothing, so a kill is counted by its owner
    // alone.
    if (IsMine()) KillCount(killCount + 1);
}

}  // namespace game
