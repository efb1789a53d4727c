// CharacterControl: the frame loop, the landing test, crouch, free look, cover, the door kick,
// auto-run and the footstep and landing sounds.
//
// Every copy runs the loop after all updates (LateUpdate). A copy that is not the local
// player's own stops after the master duty, which reads only its own view's owner; the owner
// runs the whole loop. The loop's costs are fixed at set-up: components, children, the HUD
// and animator parameter indices are found once; per frame the owner does one sphere test
// against layer 15, the 2 m forward ray, and the cover slide cast only when it can change
// something ("Action" pressed, or the slide flag set). Strings are compared only on a hit.
//
// Choices and mended faults:
// - The master's orphan step acts once, and lowers the alive count only for a live
//   character: a victim who left within the 3 s before its removal is already counted out.
// - The auto-run redraw of a saved melee slot (2) draws it as the melee weapon (PUNSwapAxe),
//   as leaving cover does; drawing it through the firearm swap would hold the axe as a rifle.
// - On other copies the landing test (reached through footStep) changes only that copy's root
//   motion, gravity and "Grounded"; the parachute call, the parachute events and the match
//   start come from the owner alone.
// - A footstep clip list of one clip plays that clip (the draw from 1 to length - 1 has no
//   element to take); an empty list plays nothing.
// - Cover is entered only at a currentWall the template sets; nothing else sets it.
//
// Trace: "land" {view, name, pos, airSeconds, began} at the owner's first landing (began: it
// started the match); "character_jump" {view, name, pos, how: "jump"|"vault"|"climb"} when
// "Jump" goes down on the owner; "character_pose" {view, name, pos, health, state:
// "drop"|"glide"|"foot"|"ride"|"dead", weapon} from the owner once a simulated second;
// "character_removed" {view, name, alive} when the master removes an orphaned character.
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/MapLine.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/props/DoorController.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace game {

namespace {

constexpr int kGroundMask = 1 << 15;     // the ground the landing test looks for
constexpr int kFootstepGroundLayer = 9;  // steps here use the ground clips
constexpr float kGroundRadius = 2.0f;
constexpr float kSlideRadius = 2.0f;
constexpr float kSlideReach = 10.0f;
constexpr float kForwardRayHeight = 0.75f;
constexpr float kForwardReach = 2.0f;
constexpr float kFootstepReach = 2.0f;
constexpr float kDeadlyHeight = -110.0f;

using engine::Input;

nlohmann::json Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

int ViewId(const net::NetworkView* view) {
    return view ? view->ViewId() : 0;
}

}  // namespace

namespace {

// The safe area's first child: the marker the landing shows.
engine::GameObject* SafeMarker() {
    SafeArea* area = SafeArea::Instance().Get();
    if (!area || area->transform().childCount() == 0) return nullptr;
    return &area->transform().GetChild(0)->gameObject();
}

}  // namespace

bool CharacterControl::SafeMarkerShown() {
    engine::GameObject* marker = SafeMarker();
    return marker && marker->activeSelf();
}

void CharacterControl::ShowSafeMarker() {
    if (engine::GameObject* marker = SafeMarker()) marker->SetActive(true);
}

void CharacterControl::DrawMapLine() {
    MapLine* line = mapLine_.Get();
    SafeArea* area = safeArea_.Get();
    if (!line || !area) return;
    const engine::Vector3 self = transform().position();
    const engine::Vector3 centre = area->transform().position();
    if ((self - centre).SqrMagnitude() > area->SafeAreaRadiusSqr())
        line->SetLine(self, centre, 200, 1);
    else
        line->SetLine(engine::Vector3(), engine::Vector3(1, 1, 1), 0, 0);
}

void CharacterControl::SetAnimBool(int id, bool on) {
    if (id >= 0 && _animator) _animator->SetBool(id, on);
}

void CharacterControl::SetAnimFloat(int id, float value) {
    if (id >= 0 && _animator) _animator->SetFloat(id, value);
}

bool CharacterControl::RemoveOrphan() {
    // Cheapest test first: this copy's own view and its owner.
    // Only a player's character can be orphaned: a scene view or a room object never had an
    // owner to lose.
    if (!view_ || view_->HasOwner() || orphanHandled_ || view_->IsSceneView() || view_->IsRoomObject())
        return false;
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (!online || !SrealControlSyem::IsMasterClient()) return false;
    net::NetworkService* service = net::NetworkService::Of(GetContext());
    if (!service) return false;
    orphanHandled_ = true;
    const bool wasAlive = alive;
    if (wasAlive) {
        online->AliveCount(online->AliveCount() - 1);
        online->SendAliveCount();
        alive = false;
    }
    engine::TraceWriter& trace = GetContext().Trace();
    if (trace.Enabled())
        trace.Emit("character_removed", {{"view", ViewId(view_)}, {"name", playerName}, {"alive", wasAlive}});
    service->Destroy(gameObject());
    return true;
}

void CharacterControl::LateUpdate() {
    // 1. Master duty, on every copy.
    RemoveOrphan();
    // 2. Only the owner's copy goes on.
    if (!IsLocalCopy()) return;
    engine::Context& ctx = GetContext();
    const float dt = ctx.Time().deltaTime;
    GameOnThePadPanel* hud = hud_.Get();
    engine::Transform& self = transform();

    // 3. A dead character runs only the last steps.
    if (alive) {
        // 4-6. Ground, map line, "Grounded".
        isGroundedTemp = isGrounded();
        if (isGroundedTemp) DrawMapLine();
        SetAnimBool(anim_.grounded, isGroundedTemp);
        // 7. A loot item destroyed while at the head of the list leaves it.
        if (!pickItemList.empty() && !pickItemList.front()) {
            pickItemList.erase(pickItemList.begin());
            if (hud) hud->SetPickButtonOff();
        }
        // 8. Falling off the world.
        if (self.position().y < kDeadlyHeight) TakeDamage(100000, "Other");
        // 9-11. Stick, auto-run.
        horizontal = 2 * Input::GetAxis("Horizontal");
        vertical = isAutoMove ? 2.0f : 2 * Input::GetAxis("Vertical");
        if (isAutoMove && horizontal != 0) {
            isAutoMove = false;
            if (tempWeaponArrayIndex != -1) AutoRunRedraw();
        }
        _speed = vertical;
        _strafe = horizontal;
        // 12-13. Jump and crouch.
        _jump = Input::GetButton("Jump");
        SetAnimBool(anim_.jump, _jump);
        SetCrouch();
        // 14-17. Free look and turning.
        if (lookaroundReturn) {
            float x = 0, y = 0;
            if (GetCameraAngles(x, y))
                SetCameraAngles(engine::Mathf::SmoothDampAngle(x, TempX, a, 0.15f, dt),
                                engine::Mathf::SmoothDampAngle(y, TempY, b, 0.15f, dt));
        }
        if (Input::GetButtonDown("LookAround") && canRotate) {
            lookAround = true;
            GetCameraAngles(TempX, TempY);
        }
        if (!atWall && canRotate && !lookAround && m_mainCam) {
            engine::Quaternion turned =
                engine::Quaternion::Slerp(self.rotation(), m_mainCam->transform().rotation(), 10 * dt);
            self.SetRotation(engine::Quaternion::Euler(0, turned.EulerAngles().y, 0));
        }
        if (Input::GetButtonUp("LookAround") && canRotate) {
            lookaroundReturn = true;
            DoInvoke(&CharacterControl::SetLookAroundReturnDone, 0.5f);
        }
        // 18-19. Aim height, firing.
        rotY = rifleAiming ? 0.0f
                           : engine::Mathf::Clamp(rotY + Input::GetAxis("TouchVertical") * dt * AimYSpeed,
                                                  -1.0f, 1.0f);
        if (rifleAiming) FireStep();
        // 20-21. Melee; a hit on a bot, player, bike or car ends the frame here.
        if (Input::GetButton("Fire")) {
            if (currentWeapon.weaponName.empty()) {
                if (Melee(true)) return;
            } else if (currentWeapon.weaponType == 0) {
                if (Melee(false)) return;
            }
        }
        // 22. Reload key.
        if (Input::GetButton("Reload") && !reloading && currentWeapon.magazine < currentWeapon.clipSize &&
            currentWeapon.totalAmmo >= 1) {
            reloading = true;
            if (anim_.reloadWeapon >= 0 && _animator) _animator->SetTrigger(anim_.reloadWeapon);
        }
        // 23-24. Vertical motion and movement.
        if (gravity != 0)
            moveDirection.y -= gravity * dt;
        else
            moveDirection.y = -dt * _fallingSpeed;
        if (_charCtrl && _charCtrl->enabled()) {
            if (landed_) {
                moveDirection = engine::Vector3(0, moveDirection.y, 0);
                bool jumpingForward = false;
                if (_animator && anim_.jumpFwdLayer >= 0 && anim_.jumpFwdLayer < _animator->layerCount())
                    jumpingForward =
                        _animator->GetCurrentAnimatorStateInfo(anim_.jumpFwdLayer).name == "JumpFWD";
                if (!jumpingForward) _charCtrl->Move(moveDirection * dt);
            } else {
                // The drop: stick and sink per frame, not scaled by the frame time.
                moveDirection =
                    self.TransformDirection(engine::Vector3(horizontal, moveDirection.y, vertical));
                _charCtrl->Move(moveDirection);
            }
            if (moveDirection.y < -15) moveDirection.y = -15;
        }
        // 25-26. Animator values.
        SetAnimFloat(anim_.speed, _speed);
        SetAnimFloat(anim_.strafe, _strafe);
        SetAnimFloat(anim_.aimHeight, rotY);
        SetAnimBool(anim_.glider, _glider);
        if (currBike) SetAnimFloat(anim_.bikeSpeed, vertical * 3);
        cheakCar = false;

        const bool action = Input::GetButtonDown("Action");
        const engine::Vector3 position = self.position();
        const engine::Vector3 forward = self.forward();
        // 27. Cover slide probe, only when it can change something.
        if (action || _canSlideToCover) {
            engine::RaycastHit hit;
            if (engine::Physics::SphereCast(position, kSlideRadius, forward, hit, kSlideReach)) {
                engine::GameObject* wall = hit.gameObject.Get();
                _canSlideToCover = action && wall && wall->name() == "wall" &&
                                   (wall->transform().position() - position).Magnitude() > 5;
                SetSlideToCover(_canSlideToCover);
            }
        }
        // 28. Forward probe.
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(position + engine::Vector3(0, kForwardRayHeight, 0), forward, hit,
                                     kForwardReach)) {
            engine::GameObject* hitObject = hit.gameObject.Get();
            const std::string& tag = hit.tag;
            // While gliding the probe leaves currGlide alone: the flight step needs it, and a
            // glider passing within reach of anything would otherwise stop flying.
            if (tag != "glider" && !gliding) currGlide.Reset();
            if (!hitObject) {
            } else if (tag == "wall") {
                _jumpOverObstcle = _jump;
                SetJumpOverObstcle(_jumpOverObstcle);
            } else if (tag == "horse") {
                cheakCar = true;
                currentHorse = hitObject;
                if (!_getOnHorse && action && _photonChar) _photonChar->PUNSetCurrHorse(hitObject->name());
            } else if (tag == "jumpUpZone") {
                _jumpUpHigh = _jump;
                SetJumpUpHigh(_jumpUpHigh);
            } else if (tag == "carDoor") {
                if (!currCar && !driving) {
                    cheakCar = true;
                    if (action) {
                        TakeCar(*hitObject);
                        if (_photonChar && currCar) _photonChar->PUNSetCurrCar(currCar->name());
                    }
                }
            } else if (tag == "doorFront" || tag == "doorBack") {
                // The face's own transform: hit.transform is the door's body when it has one.
                if (hit.gameObject) DoorKick(hit.gameObject->transform(), tag == "doorFront" ? 1 : 2);
            } else if (tag == "glider") {
                if (!gliding) {
                    currGlide = hitObject;
                    if (action) MountGlider(*hitObject, false);
                }
            } else if (tag == "bike") {
                cheakCar = true;
                if (action && !currBike) {
                    TakeBike(*hitObject);
                    if (_photonChar && currBike) _photonChar->PUNSetCurrBike(currBike->name());
                }
            }
        } else if (!gliding) {
            currGlide.Reset();
        }
        if (Input::GetButtonDown("Jump")) {
            engine::TraceWriter& trace = ctx.Trace();
            if (trace.Enabled())
                trace.Emit("character_jump", {{"view", ViewId(view_)},
                                              {"name", playerName},
                                              {"pos", Point(position)},
                                              {"how", _jumpOverObstcle ? "vault"
                                                      : _jumpUpHigh    ? "climb"
                                                                       : "jump"}});
        }
        // 29. Getting off.
        if (action && _photonChar) {
            if (driving && CanGetOffCar()) _photonChar->PUNGetOffCar();
            if (_ridingHorse && _getOnHorse) _photonChar->PUNGetOffHorse();
            if (currBike && CanGetOffBike()) _photonChar->PUNGetOffBike();
        }
        // 30. Cover.
        AtWall();
        if (atWall && usingRifle) AtWallAim();
        if (!atWall && rifleAiming) {
            rifleAiming = false;
            SetAiming(false);
        }
        // 31. Weapon keys.
        for (int slot = 0; slot < 2; ++slot) {
            if (!Input::GetButtonDown(slot == 0 ? "Weapon01" : "Weapon02")) continue;
            if (slot < static_cast<int>(backpackWeapons.size()) &&
                !backpackWeapons[slot].weaponName.empty() && currWeaponArrayIndex != slot) {
                if (_photonChar) _photonChar->PUNSwapRifle(slot);
                ZoomInIfAiming(slot);
            } else {
                currWeaponArrayIndex = -1;
                if (_photonChar) _photonChar->PUNHideAllWeapon();
            }
        }
        if (Input::GetButtonDown("Weapon03")) {
            if (backpackWeapons.size() > 2 && !backpackWeapons[2].weaponName.empty() &&
                currWeaponArrayIndex != 2) {
                if (_photonChar) _photonChar->PUNSwapAxe();
            } else {
                currWeaponArrayIndex = -1;
                if (_photonChar) _photonChar->PUNHideAllWeapon();
            }
        }
        // 32. Medical kit and its cool-down.
        if (Input::GetButtonDown("Medical") && medicalCount >= 1 && medicalColdTimer <= 0) {
            TakeMedical();
            medicalColdTimer = 1;
            if (hud) hud->SetMedicalCold(1);
        }
        if (medicalColdTimer > 0) {
            medicalColdTimer = std::max(0.0f, medicalColdTimer - 0.1f * ctx.Time().smoothDeltaTime);
            if (hud) hud->SetMedicalCold(medicalColdTimer);
        }
        // 33. Aiming stance.
        if (usingRifle && !atWall && canRotate) {
            rifleAiming = true;
            SetAiming(true);
        } else {
            rifleAiming = false;
        }
        // 34. Pick-up.
        if (Input::GetButtonDown("Pick") && !pickItemList.empty()) {
            engine::Ref<WeaponData> item = pickItemList.front();
            if (WeaponData* picked = item.Get()) PickItem(*picked);
            if (hud)
                for (int slot = 0; slot < 2 && slot < static_cast<int>(backpackWeapons.size()); ++slot)
                    hud->SetAimLevelText(slot, backpackWeapons[slot].AimPointLevel,
                                         IsScoped(backpackWeapons[slot]));
            if (WeaponData* picked = item.Get()) RemovePickList(*picked);
        }
        // 35. Below the sea.
        MatchControllerBase* controller = seaController_.Get();
        if (controller && controller->seaLevel && self.position().y < controller->seaLevel->position().y - 1)
            TakeDamage(1000, "Other");
    }

    // 36. Scope key (also while dead).
    if (Input::GetButtonDown("Aim") && IsScoped(currentWeapon)) {
        if (sniperAim)
            ScopeZoomOut();
        else
            ScopeZoomIn();
    }
    // 37. Poison tick (also while dead).
    if (posionTimer <= 1) {
        posionTimer -= dt;
        if (posionTimer <= 0) {
            TakeDamage(posionDamage, "posion");
            posionTimer = 1;
        }
    }
    // 38. Drive button (this is the local copy).
    if (hud) {
        if (cheakCar)
            hud->SetDriveButtonOn();
        else if (!_getOnHorse)
            hud->SetDriveButtonOff();
    }
    // 39-40. Crosshair and shot shake.
    AimOffsetChange();
    if (hud && hud->AimAnimator) hud->AimAnimator->SetBool("Shoot", shooting);
    SetAnimBool(anim_.shaking, shooting);
    TracePose();
}

void CharacterControl::TracePose() {
    engine::Context& ctx = GetContext();
    engine::TraceWriter& trace = ctx.Trace();
    if (!trace.Enabled()) return;
    const float now = ctx.Time().time;
    if (now < nextPoseTrace_) return;
    nextPoseTrace_ = now + 1.0f;
    const char* state = !alive                                                  ? "dead"
                        : gliding                                               ? "glide"
                        : (driving || _ridingHorse || (currBike && _getOnBike)) ? "ride"
                        : !landed_                                              ? "drop"
                                                                                : "foot";
    trace.Emit("character_pose", {{"view", ViewId(view_)},
                                  {"name", playerName},
                                  {"pos", Point(transform().position())},
                                  {"health", health},
                                  {"state", state},
                                  {"weapon", currentWeapon.weaponName}});
}

bool CharacterControl::isGrounded() {
    const bool touching = engine::Physics::CheckSphere(transform().position(), kGroundRadius, kGroundMask);
    if (touching && !landed_) FirstLanding();
    return touching;
}

void CharacterControl::FirstLanding() {
    engine::Context& ctx = GetContext();
    landed_ = true;
    if (_animator) _animator->applyRootMotion = true;
    const bool mine = IsLocalCopy();
    SingledModeContraled* offline = SingledModeContraled::Instance().Get();
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    bool began = false;
    // Another copy takes only root motion, gravity and "Grounded"; the rest is the owner's.
    if (mine) {
        if (parachuteTemp) {
            if (engine::PlayerPrefs::GetInt(PrefKeys::UseGlider, 0) == 0) {
                if (m_mainCam) {
                    m_mainCam->farClipPlane = 300;
                    m_mainCam->nearClipPlane = 0.3f;
                }
                SetFogFollowerScale(engine::Vector3(0.3f, 0.3f, 2));
            }
            if (_photonChar) _photonChar->PUNDestroyParachute();
            if (offline) offline->playerParachuteEvent.Raise();
            if (online) online->playerParachuteEvent.Raise();
        }
        GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
        if (offline && !offline->isBegin && !offline->isWait) {
            if (hud) hud->SetAimOn();
            ShowSafeMarker();
            if (CharacterControl* playing = offline->playingCharacter.Get())
                playing->SetCameraDistanceMax(2.9f);
            offline->isBegin = true;
            began = true;
        } else if (online && !online->isBegin && !online->isWait) {
            RPCSender::CallRPC(online->photonView.Get(), online, &SrealControlSyem::SetBegin,
                               RemoteTarget::All, true);
            began = true;
        }
        if (online && !online->isWait && !SafeMarkerShown()) {
            if (hud) hud->SetAimOn();
            ShowSafeMarker();
            if (CharacterControl* playing = online->playingCharacter.Get())
                playing->SetCameraDistanceMax(2.9f);
        }
    }
    if (gravity != 10) {
        gravity = 10;
        SetAnimBool(anim_.grounded, true);
    }
    engine::TraceWriter& trace = ctx.Trace();
    if (mine && trace.Enabled())
        trace.Emit("land", {{"view", ViewId(view_)},
                            {"name", playerName},
                            {"pos", Point(transform().position())},
                            {"airSeconds", ctx.Time().time - dropStartTime_},
                            {"began", began}});
}

void CharacterControl::SetCrouch() {
    if (!Input::GetButtonDown("Crouch")) return;
    _crouch = !_crouch;
    CharacterBase::SetCrouch(_crouch);
}

void CharacterControl::AtWall() {
    const bool action = Input::GetButtonDown("Action");
    engine::GameObject* wall = currentWall.Get();
    if (action && wall && !atWall) {
        transform().SetRotation(wall->transform().rotation());
        atWall = true;
        SetAtThewall(true);
        rifleAiming = false;
        SetAiming(false);
        currentWallAngleY = wall->transform().eulerAngles().y;
    } else if (atWall) {
        if (wall) transform().SetRotation(wall->transform().rotation());
        wallUsingRifle = usingRifle;
        if (action && !rifleAiming) {
            atWall = false;
            SetAtThewall(false);
            StartRoutine(LeaveWall(), "LeaveWall");
        }
    }
}

void CharacterControl::AtWallAim() {
    if (!Input::GetButtonDown("Aim")) return;
    rifleAiming = !rifleAiming;
    SetAiming(rifleAiming);
}

engine::Routine CharacterControl::LeaveWall() {
    if (usingRifle && _photonChar) _photonChar->PUNHideAllWeapon();
    co_await engine::Wait::Seconds(0.5f);
    if (wallUsingRifle) {
        if (currWeaponArrayIndex != -1 && _photonChar) {
            if (currWeaponArrayIndex == 2)
                _photonChar->PUNSwapAxe();
            else
                _photonChar->PUNSwapRifle(currWeaponArrayIndex);
        }
        wallUsingRifle = false;
    }
}

void CharacterControl::DoorKick(engine::Transform& panel, int side) {
    engine::Transform* parent = panel.parent();
    engine::Transform* door = parent ? parent->parent() : nullptr;
    currDoor = door ? &door->gameObject() : nullptr;
    if (!door || !Input::GetButtonDown("Action")) return;
    DoorController* controller = door->gameObject().GetComponent<DoorController>();
    if (!controller || !controller->closedDoor) return;
    _kickDoor = true;
    SetKickDoor(true);
    StartRoutine(OpenDoor(side), "OpenDoor");
}

engine::Routine CharacterControl::OpenDoor(int doorSide) {
    canRotate = false;
    engine::GameObject* door = currDoor.Get();
    if (DoorController* controller = door ? door->GetComponent<DoorController>() : nullptr) {
        if (doorSide == 1)
            controller->breakDoorForward = true;
        else
            controller->breakDoorBackward = true;
        controller->closedDoor = false;
        controller->DoorSound();
    }
    co_await engine::Wait::Seconds(0.5f);
    _kickDoor = false;
    SetKickDoor(false);
    canRotate = true;
}

void CharacterControl::AutoRunRedraw() {
    if (!_photonChar) return;
    if (tempWeaponArrayIndex == 2)
        _photonChar->PUNSwapAxe();
    else
        _photonChar->PUNSwapRifle(tempWeaponArrayIndex);
    ZoomInIfAiming(tempWeaponArrayIndex);
}

void CharacterControl::AutoMoveBtn() {
    isAutoMove = !isAutoMove;
    if (isAutoMove) {
        tempWeaponArrayIndex = currWeaponArrayIndex;
        if (!currentWeapon.weaponName.empty()) {
            currWeaponArrayIndex = -1;
            if (_photonChar) _photonChar->PUNHideAllWeapon();
        }
    } else if (tempWeaponArrayIndex != -1) {
        AutoRunRedraw();
    }
}

void CharacterControl::footStep() {
    if (!isGrounded() || !_charCtrl || !_charCtrl->enabled()) return;
    engine::RaycastHit hit;
    const engine::Vector3 origin = transform().position() + engine::Vector3(0, 1, 0);
    if (!engine::Physics::Raycast(origin, -transform().up(), hit, kFootstepReach)) return;
    std::vector<engine::AudioClip>& clips =
        hit.layer == kFootstepGroundLayer ? m_GroundFootstepSounds : m_FootstepSounds;
    if (clips.empty() || !m_AudioSource) return;
    if (clips.size() == 1) {
        if (clips[0]) m_AudioSource->PlayOneShot(clips[0]);
        return;
    }
    // Never the clip just played (kept at 0) twice in a row.
    const int n = GetContext().Random().RangeInt(1, static_cast<int>(clips.size()) - 1);
    engine::AudioClip played = clips[n];
    if (played) m_AudioSource->PlayOneShot(played);
    clips[n] = clips[0];
    clips[0] = played;
}

void CharacterControl::landing() {
    if (m_AudioSource && landingSound) m_AudioSource->PlayOneShot(landingSound);
}

}  // namespace game
