// CharacterControl: firing, melee, reload, scope zoom, weapon swaps and shot effects.
//
// The record in the hands: `currentWeapon` is a copy of the backpack slot `currWeaponArrayIndex`
// (the slot 3 record while nothing is drawn); every change of a drawn weapon's ammunition is
// written to both, so whoever reads either sees the same counts.
//
// Choices (the shot and the melee blow share one hit dispatch, HitTarget):
// - The shot and melee rays pass through the shooter's own colliders (a kept ignore list of the
//   character's object, no allocation per shot): from the orbit camera the screen-centre ray
//   can start behind or inside the shooter.
// - Melee lands once per swing: a blow, hit or miss, starts a 0.5 s swing (the clip) during
//   which holding "Fire" lands nothing more.
// - A swap, a hide or a death during a reload ends the reload without moving rounds, since
//   the reload's end event ("OnReload") never comes once the animation is cut.
// - "SendWeaponAbout" takes slot 0-2, a magazine from 0 to that slot's clip size and a reserve
//   of 0-10000; anything else is refused and logged (the receiver's policy already limits it
//   to the view's controller).
// - The rocket's own colliders test and the owner's name are the rocket's (RPGBullet).
// - A shot or blow that hits a glass pane (glassBreaker) breaks it, on the shooter's client only.
//
// Trace: `shot` {view, name, weapon, slot, magazine, reserve, melee, rocket, hit, target,
// damage, head} on the shooter's client for each shot and each melee blow (magazine and reserve
// after the shot; hit one of "bot", "enemy", "player", "bike", "car", "world", "none"; target the
// hit object's name, empty for none); `reload` {view, name, weapon, magazine, reserve} at
// OnReload.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/world/PhysicsWorld.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/weapons/effects/HitMarks.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/character/weapons/projectiles/RPGBullet.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/props/glassBreaker.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/shared/DamagePackage.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using engine::Input;

// ScopeZoomOut and hideAllweapon both return the camera to this value, and the scope levels below
// are fractions of it.
constexpr float kNormalFieldOfView = 50.0f;
constexpr float kShotPush = 200.0f;         // force on a hit rigid body
constexpr float kMissAimDistance = 100.0f;  // a miss turns the muzzle to this far along the ray
constexpr int kMaxWireReserve = 10000;

// The levels divide the normal 50 by 2, 4, 6 and 8: 25, 12.5, 8.33 and 6.25. A level outside 0 to
// 2, negative ones included, gets the narrowest view.
float ScopeFieldOfView(int level) {
    switch (level) {
        case 0:
            return 25.0f;
        case 1:
            return 12.5f;
        case 2:
            return 8.33f;
        default:
            return 6.25f;
    }
}

// The strings are the values of the `hit` field in the `shot` trace, so renaming one changes what
// trace readers see. There is no default case; None leaves the switch and shares the final return.
const char* HitName(CharacterControl::HitKind kind) {
    switch (kind) {
        case CharacterControl::HitKind::Bot:
            return "bot";
        case CharacterControl::HitKind::Enemy:
            return "enemy";
        case CharacterControl::HitKind::Player:
            return "player";
        case CharacterControl::HitKind::Bike:
            return "bike";
        case CharacterControl::HitKind::Car:
            return "car";
        case CharacterControl::HitKind::World:
            return "world";
        case CharacterControl::HitKind::None:
            break;
    }
    return "none";
}

// In the traces, 0 stands for a character without a network view.
int ViewIdOf(const net::NetworkView* view) {
    return view ? view->ViewId() : 0;
}

// The first CharacterControl on the transform or, when tagged "Player" is not the transform
// itself, on its root.
CharacterControl* VictimOf(engine::Transform& hitTransform, engine::Transform* root) {
    // A hit transform tagged "Player" settles the answer: if it lacks the component the result is
    // null and the root is not tried.
    if (hitTransform.gameObject().CompareTag("Player"))
        return hitTransform.gameObject().GetComponent<CharacterControl>();
    if (root && root->gameObject().CompareTag("Player"))
        return root->gameObject().GetComponent<CharacterControl>();
    return nullptr;
}

}  // namespace

// --- Ammunition ----------------------------------------------------------------------------------

void CharacterControl::SetSlotAmmo(int slot, int magazine, int total) {
    // An index outside the backpack is ignored, -1 included. OnReload and FireStep rely on this
    // and write the record in the hands themselves when no slot is drawn.
    if (slot < 0 || slot >= static_cast<int>(backpackWeapons.size())) return;
    backpackWeapons[static_cast<size_t>(slot)].magazine = magazine;
    backpackWeapons[static_cast<size_t>(slot)].totalAmmo = total;
    // The record in the hands is that slot's copy while it is drawn (not after a hide, which
    // leaves the slot index to the frame loop).
    if (slot == currWeaponArrayIndex &&
        currentWeapon.weaponName == backpackWeapons[static_cast<size_t>(slot)].weaponName) {
        currentWeapon.magazine = magazine;
        currentWeapon.totalAmmo = total;
    }
}

// Sends a slot's counts to every client and refreshes this player's own display. It stores nothing
// directly; the storing is done by SendWeaponAbout, or by the caller through SetSlotAmmo
// beforehand.
void CharacterControl::WeaponBulletUpdate(int ArrayIndex, int Magazine, int TotalAmmo) {
    // A negative index means no backpack slot is drawn, so there is nothing the other copies could
    // store.
    if (ArrayIndex < 0) return;
    RPCSender::CallRPC(NetView(), this, &CharacterControl::SendWeaponAbout, RemoteTarget::All, ArrayIndex,
                       Magazine, TotalAmmo);
    if (!IsLocalCopy()) return;
    GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
    // The display has ammunition texts for slots 0 and 1 only. Slot 2 is still sent to the other
    // copies but shows no count.
    if (!hud || ArrayIndex > 1) return;
    std::string text = engine::FormatInt(Magazine) + "/" + engine::FormatInt(TotalAmmo);
    if (ArrayIndex == 0)
        hud->SetBulletText01(text);
    else
        hud->SetBulletText02(text);
}

// Receiving end of WeaponBulletUpdate. A message is taken whole or not at all: a refusal leaves
// both counts of the slot as they were.
void CharacterControl::SendWeaponAbout(int index, int magazine, int value) {
    if (index < 0 || index > 2 || index >= static_cast<int>(backpackWeapons.size())) {
        engine::LogWarning("SendWeaponAbout: slot " + std::to_string(index) + " refused");
        return;
    }
    const WeaponInfo& slot = backpackWeapons[static_cast<size_t>(index)];
    // The limit comes from this copy's own slot record, so the slot must hold the right weapon
    // before its counts arrive. A negative clip size counts as 0, which lets only an empty
    // magazine through.
    if (magazine < 0 || magazine > std::max(slot.clipSize, 0) || value < 0 || value > kMaxWireReserve) {
        engine::LogWarning("SendWeaponAbout: ammunition out of range refused");
        return;
    }
    SetSlotAmmo(index, magazine, value);
}

// Moves rounds from the reserve to the magazine when the reload animation ends. With a clip of 30,
// 12 loaded and 90 in reserve, 18 move and the result is 30/72; with only 10 in reserve, all 10
// move and it is 22/0.
void CharacterControl::OnReload() {
    reloading = false;
    int n = std::min(currentWeapon.clipSize - currentWeapon.magazine, currentWeapon.totalAmmo);
    // A magazine already above the clip size would give a negative count and push rounds back into
    // the reserve; here it moves none.
    if (n < 0) n = 0;
    // Both results are worked out before SetSlotAmmo, because that call may overwrite the counts
    // in `currentWeapon` they are taken from.
    int magazine = currentWeapon.magazine + n;
    int total = std::max(0, currentWeapon.totalAmmo - n);
    SetSlotAmmo(currWeaponArrayIndex, magazine, total);
    // SetSlotAmmo ignores a negative slot, so the record in the hands gets its counts here.
    if (currWeaponArrayIndex < 0) {
        currentWeapon.magazine = magazine;
        currentWeapon.totalAmmo = total;
    }
    engine::Context& ctx = GetContext();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("reload", {{"view", ViewIdOf(NetView())},
                                    {"name", playerName},
                                    {"weapon", currentWeapon.weaponName},
                                    {"magazine", magazine},
                                    {"reserve", total}});
    WeaponBulletUpdate(currWeaponArrayIndex, magazine, total);
}

// Only the flag is cleared and no rounds move. If the magazine is empty and a reserve is left, the
// next FireStep can start the reload again.
void CharacterControl::CancelReload() {
    reloading = false;
}

void CharacterControl::PlayNoEnoughtSound() {
    if (m_AudioSource && noenoughtSound) m_AudioSource->PlayOneShot(noenoughtSound);
}

// --- Firing --------------------------------------------------------------------------------------

void CharacterControl::FireStep() {
    engine::Context& ctx = GetContext();
    const float now = ctx.Time().time;
    if (Input::GetButton("Fire") && currentWeapon.magazine >= 1) {
        // Holding the button between two shots lands here, so `shooting` is true only on the steps
        // that fire a round.
        if (now < shootTime) {
            shooting = false;
        } else {
            // `fireRate` is the gap between shots in seconds, not shots per second: a shot at 5.0
            // with a rate of 0.1 allows the next from 5.1.
            shootTime = now + currentWeapon.fireRate;
            ShootRay();
            shooting = true;
            if (usingRifle) {
                if (_animator) _animator->SetTrigger("SGSReload");
                if (ShotGun)
                    if (auto* gunAnimator = ShotGun->GetComponent<engine::Animator>())
                        gunAnimator->SetTrigger("reload");
            }
            // Weapons of type 2 leave the scope after every shot.
            if (currentWeapon.weaponType == 2) ScopeZoomOut();
            // The round is taken off after ShootRay and before TraceShot, so the trace carries the
            // counts that remain. A magazine of 1 becomes 0, and a later step then starts the
            // reload.
            int magazine = std::max(0, currentWeapon.magazine - 1);
            SetSlotAmmo(currWeaponArrayIndex, magazine, currentWeapon.totalAmmo);
            if (currWeaponArrayIndex < 0) currentWeapon.magazine = magazine;
            WeaponBulletUpdate(currWeaponArrayIndex, magazine, currentWeapon.totalAmmo);
            TraceShot(false);
        }
    } else {
        // The automatic reload starts only from an empty magazine with something in reserve.
        // `reloading` keeps the trigger from being set again on each step until OnReload or
        // CancelReload clears it.
        if (currentWeapon.magazine == 0 && !reloading && currentWeapon.totalAmmo >= 1) {
            reloading = true;
            if (_animator) _animator->SetTrigger("ReloadWeapon");
        }
        shooting = false;
    }
    if (Input::GetButtonDown("Fire") && currentWeapon.totalAmmo == 0) PlayNoEnoughtSound();
}

// Shared by ShootRay and Melee, which differ only in reach. The ignore list is filled on the first
// call and kept, since the character's own object does not change.
bool CharacterControl::CastShot(const engine::Ray& ray, float reach, engine::RaycastHit& hit) {
    if (shotIgnore_.empty()) shotIgnore_.push_back(&gameObject());
    return GetContext().GetSystem<engine::PhysicsWorld>().Raycast(
        ray.origin, ray.direction, &hit, reach, engine::Physics::DefaultRaycastLayers, &shotIgnore_);
}

// Aim follows the middle of the screen, not the muzzle. Without a camera the ray starts at the
// character and runs along its forward direction.
engine::Ray CharacterControl::ScreenCentreRay() const {
    if (!m_mainCam) return {transform().position(), transform().forward()};
    engine::Vector3 centre{static_cast<float>(m_mainCam->pixelWidth() / 2),
                           static_cast<float>(m_mainCam->pixelHeight() / 2), 0};
    return m_mainCam->ScreenPointToRay(centre);
}

// Fires one round: shows the effect on every client, casts from the screen centre, then either
// launches a rocket at the point found or deals the damage at once. It leaves its result in
// `lastShot_` for TraceShot and does not touch ammunition, which is FireStep's part.
void CharacterControl::ShootRay() {
    engine::Context& ctx = GetContext();
    RPCSender::CallRPC(NetView(), this, &CharacterControl::ShootEffect, RemoteTarget::All);
    // Jumps the aim offset to 15; AimOffsetChange then brings it back down step by step.
    aimOffsetValue = 15;
    const engine::Ray ray = ScreenCentreRay();

    // The rocket: a network object of its template's name in a room, else a local copy.
    RPGBullet* rocket = nullptr;
    if (!currentWeapon.bulletPrefab.empty()) {
        engine::Vector3 at = currentWeapon.weaponMuzzlePoint ? currentWeapon.weaponMuzzlePoint->position()
                                                             : transform().position();
        engine::GameObject* made = nullptr;
        net::NetworkService* service = net::NetworkService::Of(ctx);
        // Only type 4 projectiles become network objects, and only in a room with a service at
        // hand. Other cases create an object on this client alone.
        if (RPCSender::InRoom() && currentWeapon.weaponType == 4 && service)
            made = service->Instantiate(TemplateName(currentWeapon.bulletPrefab), at,
                                        engine::Quaternion::identity());
        else
            made = ctx.Instantiate(currentWeapon.bulletPrefab, at, engine::Quaternion::identity());
        // A projectile without an RPGBullet component leaves `rocket` null, and the shot then
        // deals its damage through the ray like a plain bullet.
        if (made) rocket = made->GetComponent<RPGBullet>();
        if (rocket) rocket->SetShooter(&gameObject());
    }

    // Cleared for each shot so that no target or damage of an earlier one reaches the trace.
    lastShot_ = {};
    lastShot_.rocket = rocket != nullptr;
    engine::RaycastHit& hit = fireHit;
    engine::Vector3 target;
    if (CastShot(ray, engine::Physics::Infinity, hit)) {
        HitKind kind = HitKind::World;
        // With a rocket the ray only finds the aim point. No push or damage is given here, and the
        // kind stays World whatever the ray met.
        if (!rocket) {
            if (hit.rigidbody && hit.transform) {
                // The push runs from the shooter's position to the hit object's position, not
                // along the ray, and its strength does not depend on distance.
                engine::Vector3 dir = (hit.transform->position() - transform().position()).Normalized();
                hit.rigidbody->AddForce(dir * kShotPush);
            }
            int damage = currentWeapon.Damage;
            bool head = false;
            // A head hit lifts weaker weapons to 100: damage 35 becomes 100 and counts as a head
            // shot. A weapon with 120 keeps its 120 and `head` stays false, so no head shot text
            // appears for it.
            if (hit.tag == "Head" && currentWeapon.Damage <= 99) {
                damage = 100;
                head = true;
            }
            kind = HitTarget(hit, damage, head, true);
            // HitTarget returns World when nothing that takes damage was hit, so the trace reports
            // 0 instead of the weapon's damage.
            lastShot_.damage = kind == HitKind::World ? 0 : damage;
            lastShot_.head = head && kind != HitKind::World;
        }
        lastShot_.hit = kind;
        lastShot_.target = hit.gameObject ? hit.gameObject->name() : std::string();
        // Marks go on scenery and on Enemy targets; bots, players, bikes and cars get none.
        // `bulletMark` keeps the previous mark when Place returns null.
        if (kind == HitKind::World || kind == HitKind::Enemy) {
            if (HitMarks::TakesMark(hit.layer))
                if (engine::GameObject* mark = HitMarks::Place(hit.point, hit.normal)) bulletMark = mark;
        }
        target = hit.point;
    } else {
        // A miss still needs a target point, since a rocket is sent towards it. The muzzle is
        // turned only in this case.
        target = ray.origin + ray.direction.Normalized() * kMissAimDistance;
        if (currentWeapon.weaponMuzzlePoint) currentWeapon.weaponMuzzlePoint->LookAt(target);
        lastShot_.hit = HitKind::None;
    }
    // Init has to wait until the cast has settled the target, which is why the rocket is created
    // earlier but set off last.
    if (rocket) rocket->Init(playerName, target);
}

// Keeps what follows the last slash, so "a/b/Shell" gives "Shell"; a path without a slash is
// returned whole.
std::string CharacterControl::TemplateName(const engine::Template& templ) {
    size_t slash = templ.path.rfind('/');
    return slash == std::string::npos ? templ.path : templ.path.substr(slash + 1);
}

net::NetworkView* CharacterControl::NetView() const {
    return _photonChar ? _photonChar->_photonView.Get() : nullptr;
}

// Finds what was hit and passes the damage on. The order decides: a bot on the root ends the
// search at once, then come Enemy, player, bike and car door. The returned kind feeds the trace
// and, for ShootRay, the choice of leaving a mark.
CharacterControl::HitKind CharacterControl::HitTarget(const engine::RaycastHit& hit, int damage, bool head,
                                                      bool shot) {
    engine::Transform* hitTransform = hit.transform.Get();
    engine::Transform* root = hit.root.Get();
    if (!hitTransform) return HitKind::World;
    // The display stays null on copies this client does not control, so the head shot text appears
    // only for the shooter.
    GameOnThePadPanel* hud = IsLocalCopy() ? GameOnThePadPanel::Instance().Get() : nullptr;

    // A bot: the engine message "OnHit" to its root.
    if (root)
        if (AIMotor* bot = root->gameObject().GetComponent<AIMotor>()) {
            DamagePackage dp{hit.point, transform().forward(), hit.normal, damage, playerName, playerName};
            root->gameObject().SendMessage("OnHit", engine::Value::Custom(dp));
            if (head && bot->HP - damage < 1 && hud) hud->SetHeadShotText();
            return HitKind::Bot;
        }
    HitKind kind = HitKind::World;
    // An Enemy does not end the search. The tag and glass checks below still run, and Enemy is
    // returned only if no player, bike or car door matches.
    if (root && HitOfflineEnemy(root->gameObject(), hit, damage, head, shot)) kind = HitKind::Enemy;

    if (CharacterControl* victim = VictimOf(*hitTransform, root)) {
        // The position passed is the shooter's, not the point of impact.
        if (victim->_photonChar) victim->_photonChar->PUNSetHurtUI(transform().position());
        victim->TakeDamage(static_cast<float>(damage), playerName);
        if (head && victim->health - static_cast<float>(damage) <= 0 && hud) hud->SetHeadShotText();
        return HitKind::Player;
    }
    if (hitTransform->gameObject().CompareTag("bike")) {
        // The bike's own TakeDamage, reached by name (no receiver required).
        hitTransform->gameObject().SendMessage("TakeDamage", engine::Value(static_cast<float>(damage)));
        return HitKind::Bike;
    }
    if (hitTransform->gameObject().CompareTag("carDoor")) {
        hitTransform->gameObject().SendMessage("TakeDamage", engine::Value(static_cast<float>(damage)));
        return HitKind::Car;
    }
    // Scenery is local: a pane breaks on the shooter's client only.
    if (hit.gameObject)
        if (glassBreaker* pane = hit.gameObject->GetComponent<glassBreaker>()) pane->BreakerGlass();
    return kind;
}

// Strikes along the centre ray within `meleeAttackDis`. It returns true for a bot, player, bike or
// car; a miss, scenery, an Enemy, a blow during the running swing and a copy not controlled here
// all return false.
bool CharacterControl::Melee(bool bareHands) {
    engine::Context& ctx = GetContext();
    if (!IsLocalCopy()) return false;
    const float now = ctx.Time().time;
    if (now < meleeReadyTime_) return false;
    // Set before the cast, so a miss uses up the swing as well. A blow at 10.0 blocks the next
    // until 10.5.
    meleeReadyTime_ = now + kMeleeSwingSeconds;
    if (_animator) _animator->SetTrigger("ShootWeapon");
    if (m_mainCam)
        fireRayDir = {static_cast<float>(m_mainCam->pixelWidth() / 2),
                      static_cast<float>(m_mainCam->pixelHeight() / 2), 0};
    fireRay = ScreenCentreRay();
    lastShot_ = {};
    lastShot_.melee = true;
    if (!CastShot(fireRay, meleeAttackDis, fireHit)) {
        lastShot_.hit = HitKind::None;
        TraceShot(true);
        return false;
    }
    const bool headCollider = fireHit.tag == "Head";
    int damage;
    bool head = false;
    // Bare hands deal 10, or 20 to the head, but `head` stays false, so they never bring up the
    // head shot text.
    if (bareHands) {
        damage = headCollider ? 20 : 10;
    } else {
        damage = currentWeapon.Damage;
        // A head blow doubles the weapon's damage, 40 becoming 80. The comparison holds only for
        // positive damage, so a weapon with 0 does not count as a head hit.
        if (headCollider && 2 * currentWeapon.Damage > currentWeapon.Damage) {
            damage = 2 * currentWeapon.Damage;
            head = true;
        }
    }
    // The last argument marks this as a blow, not a shot, which keeps HitOfflineEnemy from placing
    // blood.
    HitKind kind = HitTarget(fireHit, damage, head, false);
    lastShot_.hit = kind;
    lastShot_.target = fireHit.gameObject ? fireHit.gameObject->name() : std::string();
    lastShot_.damage = kind == HitKind::World ? 0 : damage;
    lastShot_.head = head && kind != HitKind::World;
    TraceShot(true);
    return kind == HitKind::Bot || kind == HitKind::Player || kind == HitKind::Bike || kind == HitKind::Car;
}

// Reads `lastShot_` and the record in the hands, so the caller must have filled the result and,
// for a shot, taken off the round before calling.
void CharacterControl::TraceShot(bool melee) {
    engine::TraceWriter& trace = GetContext().Trace();
    if (!trace.Enabled()) return;
    trace.Emit("shot", {{"view", ViewIdOf(NetView())},
                        {"name", playerName},
                        {"weapon", currentWeapon.weaponName},
                        {"slot", currWeaponArrayIndex},
                        {"magazine", currentWeapon.magazine},
                        {"reserve", currentWeapon.totalAmmo},
                        {"melee", melee},
                        {"rocket", lastShot_.rocket},
                        {"hit", HitName(lastShot_.hit)},
                        {"target", lastShot_.target},
                        {"damage", lastShot_.damage},
                        {"head", lastShot_.head}});
}

bool CharacterControl::HitOfflineEnemy(engine::GameObject& root, const engine::RaycastHit& hit, int damage,
                                       bool head, bool shot) {
    Enemy* enemy = root.GetComponent<Enemy>();
    if (!enemy) return false;
    // Names the shooter as the target before the damage is dealt, so the enemy's damage handling
    // can already see who struck.
    enemy->hurtTarget = &transform();
    enemy->TakeDamage(static_cast<float>(damage));
    if (shot && !bloodFX.empty())
        if (engine::GameObject* blood = FXPoolManager::GetInstance().FXInstantiate(bloodFX))
            blood->transform().SetPosition(hit.point);
    if (head && enemy->HP() - static_cast<float>(damage) <= 0 && IsLocalCopy())
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetHeadShotText();
    return true;
}

// --- Crosshair and scope -------------------------------------------------------------------------

void CharacterControl::AimOffsetChange() {
    float goal = (horizontal == 0 && vertical == 0) ? 0.0f : 5.0f;
    aimOffsetValue = engine::Mathf::Lerp(aimOffsetValue, goal, 0.5f);
}

// Type 2 always has a scope. Type 5 has one only while its sight object is switched on, as
// FillWeaponSlot does for a scope level of 0 or more.
bool CharacterControl::IsScoped(const WeaponInfo& weapon) const {
    return weapon.weaponType == 2 ||
           (weapon.weaponType == 5 && weapon.AimPoint && weapon.AimPoint->activeSelf());
}

void CharacterControl::ScopeZoomIn() {
    sniperAim = true;
    if (m_mainCam) m_mainCam->fieldOfView = ScopeFieldOfView(currentWeapon.AimPointLevel);
    if (!IsLocalCopy()) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) {
        hud->SetLookAroundOff();
        hud->SetAimPanelOn(currentWeapon.AimPointLevel);
        hud->SetAimOff();
    }
}

void CharacterControl::ScopeZoomOut() {
    sniperAim = false;
    if (m_mainCam) m_mainCam->fieldOfView = kNormalFieldOfView;
    if (!IsLocalCopy()) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) {
        hud->SetLookAroundOn();
        hud->SetAimOn();
        hud->SetAimPanelOff();
    }
}

// The slot is used only to test for a scope; ScopeZoomIn takes the zoom level from the record in
// the hands. Call it for the drawn slot, after `currentWeapon` has been set.
void CharacterControl::ZoomInIfAiming(int slot) {
    if (slot < 0 || slot >= static_cast<int>(backpackWeapons.size())) return;
    if (IsScoped(backpackWeapons[static_cast<size_t>(slot)]) && CameraAiming()) ScopeZoomIn();
}

// --- Drawing and putting away --------------------------------------------------------------------

void CharacterControl::Holster(WeaponInfo& weapon) {
    if (!weapon.weaponTransform || !weapon.holsterPosition) return;
    engine::Transform& model = *weapon.weaponTransform;
    model.SetPosition(weapon.holsterPosition->position());
    model.SetRotation(weapon.holsterPosition->rotation());
    model.SetParent(weapon.holsterPosition.Get());
}

// The weapon is in the hands before the wait starts; the wait only keeps the animator flag up for
// the length of the swap. Slots other than 0 and 1 are ignored.
engine::Routine CharacterControl::SwapRifle(int ArrayIndex) {
    if (ArrayIndex < 0 || ArrayIndex > 1 || ArrayIndex >= static_cast<int>(backpackWeapons.size())) co_return;
    DrawWeapon(ArrayIndex, true);
    co_await engine::Wait::Seconds(kSwapSeconds);
    if (_animator) _animator->SetBool("SwapShotGun", false);
}

engine::Routine CharacterControl::SwapAxe() {
    if (static_cast<int>(backpackWeapons.size()) <= 2) co_return;
    DrawWeapon(2, false);
    co_await engine::Wait::Seconds(kSwapSeconds);
    if (_animator) _animator->SetBool("SwapAxe", false);
}

// Shared by SwapRifle and SwapAxe. The slot is not checked here, so a caller must make sure it
// lies inside the backpack.
void CharacterControl::DrawWeapon(int slot, bool rifle) {
    CancelReload();
    // The old weapon has to be put away before `currentWeapon` is overwritten, because its model
    // and holster are reached through that record.
    if (!currentWeapon.weaponName.empty()) Holster(currentWeapon);
    const char* swapFlag = rifle ? "SwapShotGun" : "SwapAxe";
    if (_animator) _animator->SetBool(swapFlag, true);
    currentWeapon = backpackWeapons[static_cast<size_t>(slot)];
    currentCom =
        currentWeapon.weaponTransform
            ? currentWeapon.weaponTransform->gameObject().GetComponentInChildren<ComPonentControl>(true)
            : nullptr;
    currWeaponArrayIndex = slot;
    // Ends a zoom left over from the previous weapon, whose field of view would otherwise stay on
    // the camera.
    ScopeZoomOut();
    usingRifle = rifle;
    SetUsingRifle(rifle);
    // A rifle comes up aimed unless the character stands at a wall; the axe leaves the aiming
    // state untouched.
    if (rifle && !atWall) {
        rifleAiming = true;
        SetAiming(true);
    }
    if (currentWeapon.weaponTransform && currentWeapon.handPosition) {
        engine::Transform& model = *currentWeapon.weaponTransform;
        model.SetPosition(currentWeapon.handPosition->position());
        model.SetRotation(currentWeapon.handPosition->rotation());
        model.SetParent(currentWeapon.handPosition.Get());
    }
    if (_animator) _animator->SetInteger("WeaponType", currentWeapon.weaponType);
}

// Puts every weapon away and leaves the bare hands record in `currentWeapon`.
// `currWeaponArrayIndex` keeps its value, which is why SetSlotAmmo also compares weapon names.
void CharacterControl::hideAllweapon() {
    CancelReload();
    usingRifle = false;
    SetUsingRifle(false);
    rifleAiming = false;
    SetAiming(false);
    if (_animator) _animator->SetInteger("WeaponType", -1);
    if (static_cast<int>(backpackWeapons.size()) > kBareHandsSlot)
        currentWeapon = backpackWeapons[static_cast<size_t>(kBareHandsSlot)];
    currentCom.Reset();
    // Goes through all named slots, not just the drawn one, so each model ends up in its own
    // holster.
    for (WeaponInfo& weapon : backpackWeapons)
        if (!weapon.weaponName.empty()) Holster(weapon);
    sniperAim = false;
    if (m_mainCam) m_mainCam->fieldOfView = kNormalFieldOfView;
    SetCameraAiming(false);
    if (!IsLocalCopy()) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) {
        hud->SetLookAroundOn();
        hud->SetAimPanelOff();
    }
}

// --- Shot effects and the gunfire marker ---------------------------------------------------------

void CharacterControl::ShootEffect() {
    if (currentCom) currentCom->SetIE();
    if (SrealControlSyem::Instance() && !IsLocalCopy()) SentSoundDir();
}

// Returns 2 for ahead, 3 for behind, 1 for right, 0 for left and -1 when out of range. With
// forward (0,0,1) and right (1,0,0), a shooter in range at offset (3,0,4) gives 0.8 forward
// against 0.6 right, so 2.
int CharacterControl::SoundDirFor(engine::Vector3 listener, engine::Vector3 forward, engine::Vector3 right,
                                  engine::Vector3 shooter) {
    engine::Vector3 offset = shooter - listener;
    // Written as a negated "less than" so that a distance that is not a number also counts as out
    // of range.
    if (!(offset.Magnitude() < kSoundDirRange)) return -1;
    engine::Vector3 d = offset.Normalized();
    float f = engine::Vector3::Dot(forward, d);
    float r = engine::Vector3::Dot(right, d);
    // The larger share wins, and an exact tie goes to the sides.
    if (std::fabs(f) > std::fabs(r)) return f > 0 ? 2 : 3;
    return r > 0 ? 1 : 0;
}

// Runs on the shooter's copy, but the listener is the character played on this client, so the
// direction is seen from that player.
void CharacterControl::SentSoundDir() {
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (!online || !online->playingCharacter) return;
    CharacterControl& local = *online->playingCharacter;
    if (&local == this) return;
    const engine::Transform& listener = local.transform();
    int dir = SoundDirFor(listener.position(), listener.forward(), listener.right(), transform().position());
    if (dir < 0) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetSoundDirShow(dir);
}

void CharacterControl::SetCameraAiming(bool on) {
    if (_camControl) _camControl->aiming = on;
}

// --- Filling a slot (practice loadouts) ----------------------------------------------------------

bool CharacterControl::FillWeaponSlot(int slot, const std::string& weaponName, int scopeLevel) {
    // All refusals come before the first change, so a false result leaves the slot and its models
    // as they were.
    if (!IsLocalCopy() || slot < 0 || slot > 2 || slot >= static_cast<int>(backpackWeapons.size()))
        return false;
    int listIndex = -1;
    for (size_t i = 0; i < WeaponList.size(); ++i)
        if (WeaponList[i].weaponName == weaponName) {
            listIndex = static_cast<int>(i);
            break;
        }
    if (listIndex < 0) return false;
    const WeaponInfo& record = WeaponList[static_cast<size_t>(listIndex)];
    // Type 0 weapons fit slot 2 alone, and slot 2 takes nothing else.
    if ((slot == 2) != (record.weaponType == 0)) return false;
    // A negative level asks for no scope. Levels 0 to 2 need a type 5 weapon that has a sight
    // object, which is why `AimPoint` is used without a check further down.
    if (scopeLevel >= 0 && (record.weaponType != 5 || scopeLevel > 2 || !record.AimPoint)) return false;

    WeaponInfo& filled = backpackWeapons[static_cast<size_t>(slot)];
    // Switches off the old model before the record is overwritten, since it could not be reached
    // afterwards. Refilling with the same weapon is fine: its model is switched on again below.
    if (!filled.weaponName.empty()) {
        if (filled.AimPoint) filled.AimPoint->SetActive(false);
        if (filled.weaponTransform) filled.weaponTransform->gameObject().SetActive(false);
    }
    filled = record;
    // Type 3 goes to the hand gun holster whichever slot it fills; otherwise the slot decides.
    // This must follow the copy from the list, which overwrites the holster.
    if (filled.weaponType == 3)
        filled.holsterPosition = handGunHolster;
    else
        filled.holsterPosition = slot == 0 ? leftHolster : slot == 1 ? rightHolster : axeHolster;
    if (filled.weaponTransform) filled.weaponTransform->gameObject().SetActive(true);
    Holster(filled);
    // The other copies show the same model in the same holster.
    if (_photonChar) _photonChar->PUNSetWeaponActiveStatus(slot, listIndex, true);
    if (scopeLevel >= 0) {
        filled.AimPointLevel = scopeLevel;
        filled.AimPoint->SetActive(true);
        RPCSender::CallRPC(NetView(), this, &CharacterControl::AimPointOn, RemoteTarget::Others, slot);
    }
    // Must come before SetSlotAmmo, which updates the record in the hands only if its weapon name
    // matches the slot's. With the old name still there, the new counts would miss it.
    if (slot == currWeaponArrayIndex) currentWeapon = filled;
    if (filled.weaponType != 0) {
        int magazine = std::max(filled.clipSize, 0);
        // A full magazine plus three in reserve: a clip of 30 gives 30/90. A clip above 3333 would
        // exceed the reserve SendWeaponAbout accepts, and the receiving copies would refuse it.
        SetSlotAmmo(slot, magazine, 3 * magazine);
        WeaponBulletUpdate(slot, magazine, 3 * magazine);
    }
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) {
        if (slot == 0) hud->SetWeapon01Image(listIndex);
        if (slot == 1) hud->SetWeapon02Image(listIndex);
        if (slot == 2) hud->SetWeapon03Image(listIndex);
    }
    return true;
}

}  // namespace game
