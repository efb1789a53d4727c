// LegacyPlayer: pick-up, slots, reload, zoom, medkit, firing and the hit rules.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/character/PlayerCamera.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/character/weapons/projectiles/BulletTrigger.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"
#include "game/legacy/LegacyPlayer.h"
#include "game/legacy/tanks/TankControlBase.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/shared/DamagePackage.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkView.h"

namespace game {

namespace {

// A mask with bit 8 alone set, so the pick-up ray in Pick meets objects on layer 8 and passes
// through the rest.
constexpr int kPickLayerMask = 1 << 8;
// This id skips the Reload button and the reload animation in SetReload; Fire loads its next round
// when the cooldown ends.
constexpr int kRocketId = 8;
// Sent as the animator's weapon type for slot 2 whatever melee id the slot holds, while guns send
// their own id.
constexpr int kMeleeType = 10;

// These ids get the scope view in SetAim. In Fire they shoot on a press only, never by autoFire,
// and each shot ends the scope.
bool IsScoped(int id) {
    return id == 5 || id == 6;
}
// These ids keep firing while the button is held; ids 1 and 4 need a new press or autoFire for
// each shot.
bool IsAutomatic(int id) {
    return id == 2 || id == 3 || id == 7;
}

}  // namespace

// Levels 1 to 3 give 100, 200 and 300. Other levels give -1, which callers filter out with "points
// > 0".
float LegacyPlayer::PointsForLevel(int level) {
    if (level < 1 || level > 3) return -1;
    return 100.0f * static_cast<float>(level);
}

// The running routine is stopped first, so a quick second change restarts the waits. Otherwise the
// earlier routine could set canShoot before the new gun is ready.
void LegacyPlayer::StartChangeGun() {
    StopRoutine("ChangeGun");
    StartRoutine(ChangeGun(), "ChangeGun");
}

// Takes about 0.8 seconds: the model appears after 0.3 and firing is allowed 0.5 later. Callers
// clear canShoot before starting it. Slots and flags are read again after each wait, because they
// may have changed meanwhile.
engine::Routine LegacyPlayer::ChangeGun() {
    if (mode_ == LegacyMode::Online && IsMine()) {
        // The call goes to every client, this one included, but ChangeGunModel returns at once on
        // the owner's copy.
        std::vector<int> ids(weaponIDs.begin(), weaponIDs.end());
        const int slot = std::clamp(useWeaponID, 0, 2);
        RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::ChangeGunModel, RemoteTarget::All, ids,
                           weaponIDs[static_cast<size_t>(slot)], slot);
    }
    co_await engine::Wait::Seconds(0.3f);
    const bool anyDrawn = weapon01IsUse || weapon02IsUse || weapon03IsUse;
    // If the weapon was holstered during the wait, no flag is set and the model stays hidden.
    if (anyDrawn && Model(useWeaponID)) Model(useWeaponID)->SetActive(true);
    co_await engine::Wait::Seconds(0.5f);
    const size_t s = static_cast<size_t>(std::clamp(useWeaponID, 0, 2));
    // A gun with an empty magazine stays blocked here. SetReload then starts the reload and
    // ReloadAniEvent sets canShoot. Melee needs no rounds.
    if (((weapon01IsUse || weapon02IsUse) && realUseBullet[s] > 0) || weapon03IsUse) canShoot = true;
}

// --- Pick-up ---------------------------------------------------------------------------------------

void LegacyPlayer::Pick() {
    GameOnThePadPanel* hud = Hud();
    pickRay = CentreRay();
    // The ray is cast from the screen centre on every call, so the pick button follows what the
    // player looks at, and disappears when nothing is in reach.
    if (!CastRay(pickRay, pickDistance, pickhit, kPickLayerMask) || !pickhit.gameObject) {
        if (hud) hud->SetPickButtonOff();
        return;
    }
    engine::GameObject& item = *pickhit.gameObject.Get();
    static constexpr const char* kTags[] = {"Weapon", "MeleeWeapon", "Medical", "Armour", "Heart"};
    if (std::none_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return item.CompareTag(t); }))
        return;
    if (hud) hud->SetPickButtonOn();
    if (!engine::Input::GetButtonDown("Pick")) return;
    WeaponData* data = item.GetComponent<WeaponData>();
    if (!data) return;
    Click();
    if (mode_ == LegacyMode::Online && RPCSender::InRoom()) {
        // One pickup per item: the master's ItemTaken naming this client hands it over.
        data->Claim(*this);
        return;
    }
    TakeItem(item);
    // Destroyed only after TakeItem, which still reads the tag and the WeaponData from the object.
    engine::Destroy(&item);
}

// Guns go to slots 0 and 1, melee to slot 2, and id 0 means an empty slot. Slot 0 is tried before
// slot 1, first for being empty, then for holding the same gun. With slots 2 and 0, picking up id
// 2 adds ammunition to slot 0, while id 5 fills slot 1.
void LegacyPlayer::TakeItem(engine::GameObject& item) {
    WeaponData* data = item.GetComponent<WeaponData>();
    if (!data) return;
    GameOnThePadPanel* hud = Hud();
    int slot = -1;
    const int id = data->weaponID;
    // Writes the gun's values into a slot. With emptyMagazine the rounds left from the replaced
    // gun are dropped, so the new gun starts with reserve ammunition only and has to be reloaded.
    auto fill = [&](int s, bool emptyMagazine) {
        const size_t i = static_cast<size_t>(s);
        weaponIDs[i] = id;
        damage[i] = data->weaponDamage;
        useBullet[i] = static_cast<float>(data->useBullet);
        fireTime[i] = data->fireTime;
        if (emptyMagazine) realUseBullet[i] = 0;
        weaponBulletCount[i] = static_cast<float>(data->bulletCount);
    };
    if (item.CompareTag("Weapon")) {
        if (weaponIDs[0] == 0) {
            slot = 0;
            fill(0, false);
            if (hud) hud->SetWeapon01Image(weaponIDs[0]);
        } else if (weaponIDs[0] == id) {
            slot = 0;
            // The same gun again adds only its reserve rounds; the magazine, damage and fire time
            // stay as they are.
            weaponBulletCount[0] += static_cast<float>(data->bulletCount);
        } else if (weaponIDs[1] == 0) {
            slot = 1;
            fill(1, false);
            if (hud) hud->SetWeapon02Image(weaponIDs[1]);
        } else if (weaponIDs[1] == id) {
            slot = 1;
            weaponBulletCount[1] += static_cast<float>(data->bulletCount);
        } else if (weapon03IsUse) {
            // Both gun slots are taken by other guns and melee is in hand, so slot 0 is replaced
            // in the background. The drawn model, the animator and canShoot are left alone.
            slot = 0;
            fill(0, true);
            if (hud) hud->SetWeapon01Image(weaponIDs[0]);
        } else {
            // Here the gun in the current slot is swapped. Firing stays blocked until ChangeGun
            // has shown the new model and finished its waits.
            slot = std::clamp(useWeaponID, 0, 2);
            canShoot = false;
            // Hidden while the slot still holds the old id, which fill overwrites on the next
            // line.
            HideModel(slot);
            fill(slot, true);
            AnimInt(anim_.WeaponType_int, id);
            if (hud) {
                if (slot == 1)
                    hud->SetWeapon02Image(weaponIDs[1]);
                else
                    hud->SetWeapon01Image(weaponIDs[0]);
            }
            StartChangeGun();
        }
        // A rocket launcher never goes through the reload animation, so it gets its first round
        // here. The max leaves a magazine that already holds one or more unchanged.
        for (size_t s = 0; s < 2; ++s)
            if (weaponIDs[s] == kRocketId) realUseBullet[s] = std::max(realUseBullet[s], 1.0f);
        if (hud) hud->SetPickButtonOff();
    }
    if (item.CompareTag("MeleeWeapon")) {
        // With melee in hand the old model is hidden before its id is overwritten, and the change
        // routine brings up the new one. Otherwise only the slot data changes.
        if (weapon03IsUse) {
            canShoot = false;
            HideModel(2);
            AnimInt(anim_.WeaponType_int, kMeleeType);
            StartChangeGun();
        }
        slot = 2;
        weaponIDs[2] = id;
        damage[2] = data->weaponDamage;
        fireTime[2] = data->fireTime;
        if (hud) hud->SetWeapon03Image(weaponIDs[2]);
    }
    if (item.CompareTag("Medical")) Medical(medical + 1);
    if (item.CompareTag("Armour")) {
        hasArmour = true;
        armourLevel = data->weaponLevel;
        // Level 2, for example, sets the maximum and the points to 200. For a level outside 1 to 3
        // the current points stay, and the maximum becomes that remaining amount.
        if (float points = PointsForLevel(armourLevel); points > 0) {
            armourMaxHP = points;
            ArHp(points);
        }
        armourMaxHP = arHp;
        SendUpdateHP("");
    }
    if (item.CompareTag("Heart")) {
        hasHeart = true;
        heartLevel = data->weaponLevel;
        // Same rule as for armour: a valid level refills the points, any other keeps them and
        // takes them as the maximum.
        if (float points = PointsForLevel(heartLevel); points > 0) {
            heartMaxHP = points;
            HeartHP(points);
        }
        heartMaxHP = heartHP;
        SendUpdateHP("");
    }
    // For items that are not weapons the slot is logged as -1.
    Trace("legacy_pick", {{"player", ViewId()}, {"tag", item.tag()}, {"slot", slot}, {"weaponId", id}});
}

// --- Slots -----------------------------------------------------------------------------------------

void LegacyPlayer::EndScope() {
    // Undoes everything the scope branch of SetAim changes: field of view, isAim, turn speed and
    // the two HUD buttons. A new effect added to that branch needs its counterpart here.
    if (playerCamera) playerCamera->fieldOfView = kNormalFov;
    isAim = false;
    if (PlayerCamera* camera = sceneCamera_.Get()) camera->turnSpeed = cameraTurnspeed;
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetLookAroundOn();
        hud->SetAimOn();
        hud->SetAimPanelOff();
    }
}

// Each slot button is a toggle: pressing the drawn slot holsters it, pressing another filled slot
// draws that one. Every handled press returns, so one call makes at most one change, and the
// lowest slot wins when several buttons go down together.
void LegacyPlayer::SetUseWeaponID() {
    bool* flags[3] = {&weapon01IsUse, &weapon02IsUse, &weapon03IsUse};
    static constexpr const char* kButtons[3] = {"Weapon01", "Weapon02", "Weapon03"};
    for (int s = 0; s < 3; ++s) {
        if (!engine::Input::GetButtonDown(kButtons[s])) continue;
        bool& drawn = *flags[s];
        if (drawn) {
            // Holster. A slot change ends zoom and scope completely.
            if (isAim) EndScope();
            canShoot = false;
            HideModel(s);
            // An animator weapon type of -1 stands for empty hands. useWeaponID keeps the slot, so
            // code that needs a drawn weapon has to test the flags too.
            AnimInt(anim_.WeaponType_int, -1);
            drawn = false;
            if (s == 2) isMeleeAttack = false;
            return;
        }
        // An empty slot is ignored, and the loop goes on in case a later slot's button was pressed
        // in the same frame.
        if (weaponIDs[static_cast<size_t>(s)] == 0) continue;
        if (isAim) EndScope();
        canShoot = false;
        // After this loop exactly one of the three flags is true, and the other two models are
        // hidden.
        for (int o = 0; o < 3; ++o) {
            *flags[o] = o == s;
            if (o != s) HideModel(o);
        }
        useWeaponID = s;
        isMeleeAttack = s == 2;
        // Started after the flags and useWeaponID are set, because ChangeGun reads them to choose
        // the model and the slot it sends.
        StartChangeGun();
        AnimInt(anim_.WeaponType_int, s == 2 ? kMeleeType : weaponIDs[static_cast<size_t>(s)]);
        return;
    }
}

// --- Reload and texts --------------------------------------------------------------------------

void LegacyPlayer::SetReload() {
    const size_t s = static_cast<size_t>(std::clamp(useWeaponID, 0, 2));
    const bool gunDrawn = weapon01IsUse || weapon02IsUse;
    const bool rocket = weaponIDs[s] == kRocketId;
    // The Reload button works for everything but the rocket launcher: pressing starts the
    // animation and blocks firing, releasing ends the animation. Rounds are moved only by
    // ReloadAniEvent.
    if (!rocket) {
        if (engine::Input::GetButtonDown("Reload")) {
            isReload = true;
            AnimBool(anim_.Reload_b, true);
            canShoot = false;
        }
        if (engine::Input::GetButtonUp("Reload")) {
            isReload = false;
            AnimBool(anim_.Reload_b, false);
        }
    }
    // An empty magazine reloads by itself. This comes after the button handling, so letting go of
    // Reload cannot stop a reload the empty gun still needs.
    if (gunDrawn && !rocket && realUseBullet[s] <= 0) {
        canShoot = false;
        if (weaponBulletCount[s] > 0) {
            isReload = true;
            AnimBool(anim_.Reload_b, true);
        } else {
            // Without reserve rounds there is nothing to load, so the animator just follows the
            // button state kept in isReload.
            AnimBool(anim_.Reload_b, isReload);
        }
    }
    // The launcher is blocked only when the reserve is empty too, since the cooldown in Fire can
    // still load a round from it.
    if (gunDrawn && rocket && realUseBullet[s] <= 0 && weaponBulletCount[s] <= 0) canShoot = false;
}

// Runs as an animation event and is where ammunition really moves from reserve to magazine, so a
// reload cut short earlier moves nothing.
void LegacyPlayer::ReloadAniEvent() {
    const size_t s = static_cast<size_t>(std::clamp(useWeaponID, 0, 2));
    // Takes what the magazine lacks, limited by the reserve. With size 30, 12 loaded and 10 in
    // reserve, min(18, 10) moves 10 and leaves 22 and 0. The lower limit of 0 keeps an overfull
    // magazine from handing rounds back.
    const float moved = std::max(0.0f, std::min(useBullet[s] - realUseBullet[s], weaponBulletCount[s]));
    realUseBullet[s] += moved;
    weaponBulletCount[s] -= moved;
    // Set even if nothing was moved; for a drawn gun that is still empty, SetReload clears it
    // again on its next call.
    canShoot = true;
    isReload = false;
    AnimBool(anim_.Reload_b, false);
}

void LegacyPlayer::SetBulletText() {
    GameOnThePadPanel* hud = Hud();
    if (!hud) return;
    // The texts are rebuilt only when a count changed.
    for (size_t s = 0; s < 2; ++s) {
        // The weapon id is compared along with both counts, so a new gun with the same numbers, or
        // a slot that was emptied, also updates the text.
        const std::array<int, 3> shown{weaponIDs[s], static_cast<int>(realUseBullet[s]),
                                       static_cast<int>(weaponBulletCount[s])};
        if (bulletTextShown_[s] == shown) continue;
        bulletTextShown_[s] = shown;
        // An empty slot shows no text; a gun with 12 loaded and 60 in reserve shows "12/60".
        const std::string text = weaponIDs[s] == 0
                                     ? std::string()
                                     : engine::FormatInt(shown[1]) + "/" + engine::FormatInt(shown[2]);
        if (s == 0)
            hud->SetBulletText01(text);
        else
            hud->SetBulletText02(text);
    }
}

void LegacyPlayer::SetAim() {
    GameOnThePadPanel* hud = Hud();
    PlayerCamera* camera = sceneCamera_.Get();
    if (engine::Input::GetButtonDown("Aim")) {
        const size_t s = static_cast<size_t>(std::clamp(useWeaponID, 0, 2));
        engine::GameObject* model = Model(useWeaponID);
        const bool anyDrawn = weapon01IsUse || weapon02IsUse || weapon03IsUse;
        Click();
        // The scope needs an active model. During the first 0.3 seconds of a weapon change the
        // model is still hidden, so a press then gives the plain zoom below.
        if (anyDrawn && IsScoped(weaponIDs[s]) && model && model->activeSelf()) {
            if (isAim) {
                EndScope();
            } else {
                if (playerCamera) playerCamera->fieldOfView = kScopeFov;
                isAim = true;
                // Turning slows to a tenth in the scope. It is computed from cameraTurnspeed, not
                // from the camera's current speed, so repeated use never adds up and EndScope can
                // restore the exact value.
                if (camera) camera->turnSpeed = cameraTurnspeed * 0.1f;
                if (hud) {
                    hud->SetLookAroundOff();
                    hud->SetAimOff();
                }
            }
        } else if (isAim) {
            // The plain zoom changed only the field of view and the look-around button, so only
            // these are put back.
            if (playerCamera) playerCamera->fieldOfView = kNormalFov;
            if (hud) hud->SetLookAroundOn();
            isAim = false;
        } else {
            if (playerCamera) playerCamera->fieldOfView = kZoomFov;
            if (hud) hud->SetLookAroundOff();
            isAim = true;
        }
        return;
    }
    // Reached only when Aim was not pressed in this call, because the block above returns.
    if (engine::Input::GetButtonDown("Weapon01") || engine::Input::GetButtonDown("Weapon02") ||
        engine::Input::GetButtonDown("Weapon03")) {
        if (hud) {
            hud->SetLookAroundOn();
            hud->SetAimPanelOff();
        }
    }
}

// A kit is used only if there is one, health is below the maximum and the cooldown has passed, so
// a press at full health costs nothing. The second half runs on each call and draws the cooldown.
void LegacyPlayer::UseMedical() {
    GameOnThePadPanel* hud = Hud();
    if (engine::Input::GetButtonDown("Medical") && medical > 0 && Hp < maxHp &&
        medicalTimer > medicalColdTime) {
        Click();
        Medical(medical - 1);
        SetHp(maxHp);
        SendUpdateHP("");
        medicalTimer = 0;
        isMedicalCold = true;
        if (hud) hud->SetMedicalColdImageOn();
    }
    if (isMedicalCold) {
        // Runs from 1 down to 0: with a cooldown of 10 and a timer at 4 the fill is 0.6. At 0 or
        // below, the overlay is removed and the flag cleared.
        const float fill = 1 - medicalTimer / medicalColdTime;
        if (hud) hud->SetMedicalCold(fill);
        if (fill <= 0) {
            if (hud) {
                hud->SetMedicalFill();
                hud->SetMedicalColdImageOff();
            }
            isMedicalCold = false;
        }
    }
}

// --- Firing ----------------------------------------------------------------------------------------

void LegacyPlayer::Fire() {
    // Works in four steps: find what the centre ray meets, fire guns by their class, swing melee,
    // then handle the rocket launcher's cooldown and shot. The button release comes last, so it
    // overrides shoot flags set earlier in the same call.
    engine::Context& ctx = GetContext();
    const float now = ctx.Time().time;
    engine::Animator* ani = playerAni.Get();
    GameOnThePadPanel* hud = Hud();
    fireRay = CentreRay();
    if (CastRay(fireRay, fireDistance, fireHit, engine::Physics::DefaultRaycastLayers) &&
        fireHit.gameObject) {
        const std::string& tag = fireHit.gameObject->tag();
        // Other players count as targets online only; offline just the enemy tags do.
        const bool target = tag == "Enemy" || tag == "EnemyHead" ||
                            (mode_ == LegacyMode::Online && (tag == "Player" || tag == "PlayerTrigger"));
        autoFire = target && ifAutoFire && !isDrive;
        // Cars and tanks set isAimEnemy but not autoFire, so vehicles are never shot at
        // automatically.
        isAimEnemy = target || (mode_ == LegacyMode::Online && (tag == "Car" || tag == "Tank"));
    }
    const size_t s = static_cast<size_t>(std::clamp(useWeaponID, 0, 2));
    const int id = weaponIDs[s];
    const bool gunDrawn = weapon01IsUse || weapon02IsUse;
    const bool pressed = engine::Input::GetButtonDown("Fire");
    const bool held = engine::Input::GetButton("Fire");
    // Shared by all guns. It returns true only if a round was spent, and callers use that for
    // their follow-up, such as ending the scope or starting the rocket cooldown. An empty magazine
    // changes nothing.
    auto shoot = [&]() {
        // A round is needed: "empty" reads <= 0.
        if (realUseBullet[s] <= 0) return false;
        // With a fire time of 0.2, a shot at 10.0 blocks the next one until the clock is past
        // 10.2. The value is shared by all slots.
        nextFire = now + fireTime[s];
        // The round is spent before the ray is cast, so a miss costs one as well.
        realUseBullet[s] -= 1;
        fireRay = CentreRay();
        engine::RaycastHit hit;
        std::string hitTag;
        if (CastRay(fireRay, fireDistance, hit, engine::Physics::DefaultRaycastLayers) && hit.gameObject) {
            hitTag = hit.gameObject->tag();
            if (id == kRocketId) {
                // The rocket does no damage through HitRules; it places a blast at the hit point,
                // turned along the surface normal. Online every client creates its own copy. A ray
                // that hits nothing creates none.
                const engine::Quaternion rota = engine::Quaternion::LookRotation(hit.normal);
                if (mode_ == LegacyMode::Online)
                    RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::RPGShoot, RemoteTarget::All,
                                       hit.point, rota);
                else
                    RPGShoot(hit.point, rota);
            } else {
                HitRules(hit, damage[s]);
            }
        }
        isShoot = true;
        AnimBool(anim_.Shoot_b, true);
        Trace("legacy_shot", {{"player", ViewId()},
                              {"weaponId", id},
                              {"magazine", static_cast<int>(realUseBullet[s])},
                              {"hit", hitTag}});
        return true;
    };
    // The rocket launcher passes this test too, but matches none of the classes inside and is
    // handled further down.
    if (gunDrawn && id != 0 && now > nextFire && canShoot) {
        if (id == 1 || id == 4) {
            if ((pressed || autoFire) && !weapon03IsUse) shoot();
        } else if (IsScoped(id)) {
            if (pressed && !weapon03IsUse && shoot()) {
                EndScope();
            }
        } else if (IsAutomatic(id)) {
            if ((held || autoFire) && shoot()) {
                AnimBool(anim_.FullAuto_b, true);
                // The last round ends isShoot even while the button is still held.
                if (realUseBullet[s] <= 0) isShoot = false;
            }
        }
    }
    // This only starts the swing. The hit is worked out by MeleeAttackAni, called from the
    // animation.
    if (weapon03IsUse && pressed && now > nextFire && canShoot) {
        nextFire = now + fireTime[2];
        isShoot = true;
        AnimBool(anim_.Shoot_b, true);
    }
    if (gunDrawn && id == kRocketId) {
        if (isRPGShoot) {
            // A fire time of 0 or less would break the division, so 1 is used instead.
            const float interval = fireTime[s] > 0 ? fireTime[s] : 1;
            // The share of the cooldown still to go: 1 second after a shot with a fire time of 4
            // it is 0.75.
            const float left = (nextFire - now) / interval;
            if (left > 0) {
                if (hud) hud->SetFireColdFill(left);
            } else {
                // The cooldown's end is the launcher's reload: one round goes from reserve to
                // magazine. It runs only with a launcher drawn, so after a slot change it waits
                // until one is drawn again.
                if (weaponBulletCount[s] > 0) {
                    weaponBulletCount[s] -= 1;
                    realUseBullet[s] += 1;
                }
                if (hud) hud->SetFireColdOff();
                isRPGShoot = false;
            }
        }
        // Placed after the cooldown step, so a round loaded in this call can be fired in the same
        // call.
        if ((pressed || autoFire) && now > nextFire && canShoot && shoot()) {
            isRPGShoot = true;
            if (hud) hud->SetFireColdOn();
        }
    }
    if (engine::Input::GetButtonUp("Fire")) {
        isShoot = false;
        if (ani) {
            AnimBool(anim_.Shoot_b, false);
            AnimBool(anim_.FullAuto_b, false);
        }
    }
}

// Does from an animation event what releasing Fire does, so the shoot animation can end while the
// button is still held.
void LegacyPlayer::SetSingleShoot() {
    isShoot = false;
    if (playerAni) {
        AnimBool(anim_.Shoot_b, false);
        AnimBool(anim_.FullAuto_b, false);
    }
}

void LegacyPlayer::MeleeAttackAni() {
    // Only the owner's copy of the player applies the hit, so one swing is not counted again on
    // other clients.
    if (!IsMine()) return;
    engine::RaycastHit hit;
    if (CastRay(CentreRay(), meleeAttackDis, hit, engine::Physics::DefaultRaycastLayers) && hit.gameObject)
        HitRules(hit, damage[2]);
}

// Used for online hits only; offline a head hit always does 100.
int LegacyPlayer::HeadDamage() const {
    return useSniper() ? 100 : engine::Random::Range(80, 110);
}

void LegacyPlayer::Blood(engine::Vector3 at, engine::Quaternion rotation) {
    if (shootBloodFX.empty()) return;
    if (engine::GameObject* fx = FXPoolManager::GetInstance().FXInstantiate(shootBloodFX)) {
        fx->transform().SetPosition(at);
        fx->transform().SetRotation(rotation);
    }
}

// Offline, enemies are damaged directly and the method returns. Online, bots get a DamagePackage
// and players get remote calls. The caller has already spent the round or the swing, so a target
// that fits no rule just takes no damage.
void LegacyPlayer::HitRules(const engine::RaycastHit& hit, float slotDamage) {
    engine::GameObject* target = hit.gameObject.Get();
    if (!target) return;
    GameOnThePadPanel* hud = Hud();
    const engine::Quaternion identity = engine::Quaternion::identity();
    if (mode_ == LegacyMode::Offline) {
        if (target->CompareTag("Enemy")) {
            if (Enemy* enemy = target->GetComponent<Enemy>()) {
                Blood(hit.point, identity);
                // Set before TakeDamage, so the enemy already knows its attacker when the damage
                // is handled.
                enemy->hurtTarget = &transform();
                enemy->TakeDamage(slotDamage);
            }
        }
        if (target->CompareTag("EnemyHead")) {
            // The head is a separate object, so the Enemy is looked up on the root of its
            // hierarchy.
            Enemy* enemy = target->transform().root()->gameObject().GetComponent<Enemy>();
            if (enemy) {
                Blood(hit.point, identity);
                enemy->hurtTarget = &transform();
                enemy->TakeDamage(100);
                if (hud) hud->SetHeadShotText();
            }
        }
        return;
    }
    // Filled once for both bot cases below, which add only the damage.
    DamagePackage dp;
    dp.Position = hit.point;
    dp.Direction = engine::Vector3::zero();
    dp.Normal = hit.normal;
    dp.ID = playerName;
    dp.Team = "Player";
    if (target->CompareTag("Enemy")) {
        if (AIMotor* bot = target->GetComponent<AIMotor>()) {
            Blood(hit.point, identity);
            // The fraction is cut off, so 37.9 becomes 37.
            dp.Damage = static_cast<int>(slotDamage);
            bot->OnHit(dp);
        }
    }
    if (target->CompareTag("EnemyHead")) {
        if (AIMotor* bot = target->transform().root()->gameObject().GetComponent<AIMotor>()) {
            Blood(hit.point, identity);
            dp.Damage = HeadDamage();
            bot->OnHit(dp);
            if (hud) hud->SetHeadShotText();
        }
    }
    auto hitPlayer = [&](LegacyPlayer& victim, float amount, bool head) {
        Blood(hit.point, identity);
        // Sent through the victim's own view, since the damage belongs to that player's object.
        // The amount is cut to a whole number first, and the cast picks the TakeDamage overload
        // that takes the attacker's name.
        RPCSender::CallRPC(
            victim.photonView.Get(), &victim,
            static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage),
            RemoteTarget::All, static_cast<float>(static_cast<int>(amount)), playerName);
        // Passes the shooter's position, not the hit point.
        RPCSender::CallRPC(victim.photonView.Get(), &victim,
                           static_cast<void (LegacyPlayer::*)(engine::Vector3)>(&LegacyPlayer::SetHurtUI),
                           RemoteTarget::All, transform().position());
        victim.lastHitEnemy = this;
        if (head && hud) hud->SetHeadShotText();
    };
    if (target->CompareTag("Player")) {
        LegacyPlayer* victim = target->GetComponent<LegacyPlayer>();
        // Skips the shooter's own body and players who are already dead.
        if (victim && victim != this && victim->Hp > 0) hitPlayer(*victim, slotDamage, false);
    }
    // The head is recognised by object name, not by tag, and its player is expected on the direct
    // parent.
    if (target->name() == "PlayerHead") {
        engine::Transform* parent = target->transform().parent();
        LegacyPlayer* victim = parent ? parent->gameObject().GetComponent<LegacyPlayer>() : nullptr;
        if (victim && victim != this && victim->Hp > 0)
            hitPlayer(*victim, static_cast<float>(HeadDamage()), true);
    }
    // Anything tagged "Tank" without a tank is skipped.
    if (target->CompareTag("Tank"))
        if (TankControlBase* tank = target->GetComponentInParent<TankControlBase>()) tank->takeTankDamage(10);
}

void LegacyPlayer::RPGShoot(engine::Vector3 Pos, engine::Quaternion Rota) {
    // These values can arrive by remote call, so NaN or infinity is refused before it reaches a
    // new object's transform.
    if (!engine::Mathf::IsFinite(Pos.x) || !engine::Mathf::IsFinite(Pos.y) ||
        !engine::Mathf::IsFinite(Pos.z) || !std::isfinite(Rota.x) || !std::isfinite(Rota.y) ||
        !std::isfinite(Rota.z) || !std::isfinite(Rota.w)) {
        engine::LogWarning("PlayerMoveControl: \"RPGShoot\" refused: a value that is not finite");
        return;
    }
    if (rpgBullet.empty()) return;
    // A received rotation need not have unit length, so it is normalized first.
    engine::GameObject* blast = GetContext().Instantiate(rpgBullet, Pos, Rota.Normalized());
    if (!blast || mode_ == LegacyMode::Offline) return;
    // Every client marks its own copy of the blast with the shooter's name.
    if (BulletTrigger* trigger = blast->GetComponent<BulletTrigger>()) trigger->curPlayerName = playerName;
}

void LegacyPlayer::ChangeGunModel(const std::vector<int>& WeaponIDs, int ModelIndex, int UseWeaponID) {
    // The owner already has this state, and it sent the call.
    if (IsMine()) return;
    const int count = static_cast<int>(weapons.size());
    // Everything is checked before anything is written, so a refused call leaves the player
    // unchanged. The max with 1 keeps id 0, the empty slot, valid even when the weapons list is
    // empty.
    bool ok = WeaponIDs.size() == 3 && ModelIndex >= 0 && ModelIndex < std::max(count, 1) &&
              UseWeaponID >= 0 && UseWeaponID <= 2;
    for (int id : WeaponIDs) ok = ok && id >= 0 && id < std::max(count, 1);
    if (!ok) {
        engine::LogWarning("PlayerMoveControl: \"ChangeGunModel\" refused: ids outside the weapons");
        return;
    }
    ShowOnly(ModelIndex);
    // The size check above guarantees three ids, so the copy stays within the slots.
    std::copy(WeaponIDs.begin(), WeaponIDs.end(), weaponIDs.begin());
    useWeaponID = UseWeaponID;
}

}  // namespace game
