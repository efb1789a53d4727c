/*
 * Sets up a player character, from its content record to its place in the match. The codecs read
 * weapon records in two passes, plain values first and object references once the file's objects
 * exist. Awake and Start then find the components, cache animator parameter indices in anim_,
 * announce the character to the match controller and hand over to StartDrop, which picks glider or
 * parachute. MirrorAnimator ties the same indices to the network view, so remote copies can follow
 * the owner's pose. The registration at the end makes fields, methods and remote calls reachable
 * by name.
 */
#include "game/character/CharacterControl.h"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/camera/MapLine.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace engine {

// A weapon record in content: an object with any of the record's fields; a missing one keeps
// the record's default. References are resolved once every object of the file exists.
template <>
struct FieldCodec<game::CharacterControl::WeaponInfo> {
    using W = game::CharacterControl::WeaponInfo;

    // Reads the plain values; `refs` gets (member, path) for each reference to resolve.
    using RefMember = std::variant<Ref<Transform> W::*, Ref<GameObject> W::*>;
    // Fills the plain fields in place and sets references aside in refs, since the objects they
    // name may come later in the file. The first bad field ends the read, and the caller passes
    // its error on.
    static std::string ReadPlain(const nlohmann::json& j, W& out, LoadContext& lc,
                                 std::vector<std::pair<RefMember, nlohmann::json>>& refs) {
        if (!j.is_object()) return "expected a weapon record";
        for (auto& [key, value] : j.items()) {
            std::string err;
            if (key == "weaponName")
                err = FieldCodec<std::string>::Read(value, out.weaponName, lc);
            else if (key == "weaponType")
                err = FieldCodec<int>::Read(value, out.weaponType, lc);
            else if (key == "fireRate")
                err = FieldCodec<float>::Read(value, out.fireRate, lc);
            else if (key == "shootClip")
                err = FieldCodec<AudioClip>::Read(value, out.shootClip, lc);
            else if (key == "weaponKickBack")
                err = FieldCodec<float>::Read(value, out.weaponKickBack, lc);
            else if (key == "bulletPrefab")
                err = FieldCodec<Template>::Read(value, out.bulletPrefab, lc);
            else if (key == "AimPointLevel")
                err = FieldCodec<int>::Read(value, out.AimPointLevel, lc);
            else if (key == "Damage")
                err = FieldCodec<int>::Read(value, out.Damage, lc);
            else if (key == "clipSize")
                err = FieldCodec<int>::Read(value, out.clipSize, lc);
            else if (key == "totalAmmo")
                err = FieldCodec<int>::Read(value, out.totalAmmo, lc);
            else if (key == "magazine")
                err = FieldCodec<int>::Read(value, out.magazine, lc);
            else if (key == "weaponTransform")
                refs.emplace_back(&W::weaponTransform, value);
            else if (key == "weaponMuzzlePoint")
                refs.emplace_back(&W::weaponMuzzlePoint, value);
            else if (key == "holsterPosition")
                refs.emplace_back(&W::holsterPosition, value);
            else if (key == "handPosition")
                refs.emplace_back(&W::handPosition, value);
            else if (key == "AimPoint")
                refs.emplace_back(&W::AimPoint, value);
            else
                err = "unknown weapon field";
            // Names the field in the error; the list codec puts the index in front, giving for
            // example "[2]: fireRate: ...".
            if (!err.empty()) return key + ": " + err;
        }
        // Checked here so that Defer can take the path with get<std::string>(), which throws on a
        // value that is not a string.
        for (auto& [member, value] : refs)
            if (!value.is_null() && !value.is_string()) return "expected an object path or null";
        return {};
    }

    // Resolves one reference of `record` (found again through `find` when it runs).
    template <class Find>
    static void Defer(LoadContext& lc, Find find, RefMember member, const nlohmann::json& value) {
        // A null reference stays empty, as the reset record left it; no fix-up is queued.
        if (value.is_null()) return;
        std::string path = value.get<std::string>();
        // The closure holds copies of find, member and path, because the caller's refs list is
        // gone when it runs. lc is held by reference and must outlive its own deferred queue.
        lc.deferred.push_back([find, member, path, &lc]() -> std::string {
            std::string error;
            W* record = find();
            if (!record) return {};
            if (auto* m = std::get_if<Ref<Transform> W::*>(&member)) {
                Transform* t = detail::ResolveRefPath<Transform>(path, lc, &error);
                if (!t) return error;
                // One star belongs to the ->* operator; the other reads the member pointer out of
                // the variant, since m is a pointer to it.
                record->** m = Ref<Transform>(t);
            } else {
                GameObject* g = detail::ResolveRefPath<GameObject>(path, lc, &error);
                if (!g) return error;
                record->*std::get<Ref<GameObject> W::*>(member) = Ref<GameObject>(g);
            }
            return {};
        });
    }

    static std::string Read(const nlohmann::json& j, W& out, LoadContext& lc) {
        out = W{};
        std::vector<std::pair<RefMember, nlohmann::json>> refs;
        std::string err = ReadPlain(j, out, lc, refs);
        if (!err.empty()) return err;
        W* target = &out;  // a component's own field: its address holds until the fix-ups run
        for (auto& [member, value] : refs)
            Defer(
                lc, [target] { return target; }, member, value);
        return {};
    }
};

// A list of weapon records; references are resolved by (list, index) so a list read again
// before the fix-ups run never leaves one writing into freed memory.
template <>
struct FieldCodec<std::vector<game::CharacterControl::WeaponInfo>> {
    using W = game::CharacterControl::WeaponInfo;
    static std::string Read(const nlohmann::json& j, std::vector<W>& out, LoadContext& lc) {
        if (!j.is_array()) return "expected a list";
        // The list gets its full size before an element is read, so out[i] stays put during the
        // loop and the fix-ups can count on the index.
        out.assign(j.size(), W{});
        for (size_t i = 0; i < j.size(); ++i) {
            std::vector<std::pair<FieldCodec<W>::RefMember, nlohmann::json>> refs;
            std::string err = FieldCodec<W>::ReadPlain(j[i], out[i], lc, refs);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
            // Captures the list's own address, which must hold until the fix-ups run; its elements
            // may move. If a list of 5 is read again as 3, the fix-ups for indices 3 and 4 find
            // null and do nothing.
            std::vector<W>* list = &out;
            for (auto& [member, value] : refs)
                FieldCodec<W>::Defer(
                    lc, [list, i]() -> W* { return i < list->size() ? &(*list)[i] : nullptr; }, member,
                    value);
        }
        return {};
    }
};

}  // namespace engine

namespace game {

CharacterControl::CharacterControl() : backpackWeapons(3) {}

void CharacterControl::Awake() {
    m_AudioSource = GetComponent<engine::AudioSource>();
    _animator = GetComponent<engine::Animator>();
    _charCtrl = GetComponent<engine::CharacterController>();
    _photonChar = GetComponent<PhotonCharacterView>();
    handScrpt = GetComponent<HandPlacement>();
}

namespace {

nlohmann::json Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// Gives 0 both for a missing character view and for one without a network view, so names and
// traces work offline too.
int ViewIdOf(const PhotonCharacterView* view) {
    const net::NetworkView* v = view ? view->_photonView.Get() : nullptr;
    return v ? v->ViewId() : 0;
}

}  // namespace

// With a character view its ownership decides; without one the character counts as local just when
// the game is offline, so an online object lacking the view is treated as remote.
bool CharacterControl::IsLocalCopy() const {
    return _photonChar ? _photonChar->IsMine() : PhotonCharacterView::IsOffline();
}

// Order matters here: the components come first, IsLocalCopy needs _photonChar, the animator
// indices must exist before the animator writes and the drop, and the drop goes near the end
// because it needs the controllers and the name.
void CharacterControl::Start() {
    engine::Context& ctx = GetContext();
    // Components added after this one (an object built in code) are found here.
    if (!_photonChar) _photonChar = GetComponent<PhotonCharacterView>();
    if (!_charCtrl) _charCtrl = GetComponent<engine::CharacterController>();
    if (!_animator) _animator = GetComponent<engine::Animator>();
    if (!m_AudioSource) m_AudioSource = GetComponent<engine::AudioSource>();
    if (!handScrpt) handScrpt = GetComponent<HandPlacement>();
    const bool mine = IsLocalCopy();
    view_ = GetComponent<net::NetworkView>();
    dropStartTime_ = ctx.Time().time;
    // 1. Sound, the components and the ragdoll bodies.
    if (m_AudioSource) m_AudioSource->volume = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, 0.0f);
    m_mainCam = gameObject().GetComponentInChildren<engine::Camera>(true);
    TakeCameraParts();
    rigidBodies.clear();
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        rigidBodies.emplace_back(body);
    ResolveAnimatorParameters();
    MirrorAnimator();
    // The template supplies the four slots; a character built in code (three from the
    // constructor) gets empty ones, so bare hands (slot 3) always exist.
    if (backpackWeapons.size() < kBackpackSlots) {
        // resize keeps the records already there: with the constructor's three, just slot 3
        // receives this record. Its name is cleared so that it does not carry one a default record
        // may have.
        WeaponInfo empty;
        empty.weaponName.clear();
        backpackWeapons.resize(kBackpackSlots, empty);
    }
    // 2. The drop runs without root motion.
    if (engine::Animator* animator = _animator.Get()) {
        animator->applyRootMotion = false;
        animator->SetInteger(anim_.weaponType, -1);
    }
    reloading = false;
    // 3. The owner names its character for everyone.
    if (mine) {
        // Without a stored name the character keeps the one it has (template data, or a
        // caller's), which the empty default would otherwise wipe.
        if (engine::PlayerPrefs::HasKey(PrefKeys::PlayerName))
            playerName = engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "");
        if (_photonChar) _photonChar->PUNInit(playerName);
    }
    // 4. The object's name tells the copies apart.
    const int viewId = ViewIdOf(_photonChar.Get());
    // The view ID makes the name distinct: view 1001 gives "LocalPlayer1001" for its owner and
    // "RemotePlayer1001" elsewhere; without a view the number is 0.
    gameObject().SetName((mine ? "LocalPlayer" : "RemotePlayer") + engine::FormatInt(viewId));
    // 5. Registration with the match controller.
    SingledModeContraled* offline = SingledModeContraled::Instance().Get();
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (offline) offline->playingCharacter = this;
    // Local and remote copies alike join playerObjList, but playingCharacter is the owner's copy;
    // offline the character takes that place without the test.
    if (online) {
        if (mine) online->playingCharacter = this;
        online->playerObjList.emplace_back(&gameObject());
    }
    // 6. Holsters and the shotgun model by name.
    for (engine::Transform* t : gameObject().GetComponentsInChildren<engine::Transform>(true)) {
        // A matching child replaces a holster set in content; with no match the content value
        // stays. If several children share a name, the last one visited wins.
        const std::string& name = t->gameObject().name();
        if (name == "remmington")
            ShotGun = &t->gameObject();
        else if (name == "axeHolster")
            axeHolster = t;
        else if (name == "leftHolster")
            leftHolster = t;
        else if (name == "rightHolster")
            rightHolster = t;
        else if (name == "deagleHolster")
            handGunHolster = t;
    }
    // 7. Every carried model starts hidden.
    for (const WeaponInfo& weapon : WeaponList)
        if (weapon.weaponTransform) weapon.weaponTransform->gameObject().SetActive(false);
    // 8. Only the owner looks through its camera.
    if (!mine && m_mainCam) m_mainCam->gameObject().SetActive(false);
    engine::TraceWriter& trace = ctx.Trace();
    if (trace.Enabled()) {
        const net::NetworkView* view = _photonChar ? _photonChar->_photonView.Get() : nullptr;
        trace.Emit("character_spawn", {{"view", viewId},
                                       {"object", gameObject().name()},
                                       {"owner", view ? view->OwnerId() : 0},
                                       {"local", mine},
                                       {"scene", ctx.ActiveScene().name},
                                       {"pos", Point(transform().position())}});
    }
    // The scene's singletons for the owner loop.
    hud_ = GameOnThePadPanel::Instance();
    mapLine_ = MapLine::Instance();
    safeArea_ = SafeArea::Instance();
    if (offline && offline->seaLevel)
        seaController_ = offline;
    else if (online && online->seaLevel)
        seaController_ = online;
    // 9. The drop.
    StartDrop(offline, online, mine);
    // 10. The HUD's auto-run button.
    if (mine)
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get(); hud && hud->AutoMove) {
            // The button may outlive the character, so the listener holds a Ref and not this: a
            // click after the character is destroyed finds null and does nothing.
            engine::Ref<CharacterControl> self(this);
            hud->AutoMove->onClick.AddListener([self] {
                if (CharacterControl* c = self.Get()) c->AutoMoveBtn();
            });
        }
}

// Picks the falling device and begins the drop. Offline it is set up straight away in this scene;
// online the owner alone acts, creating the glider through the network service and passing the
// choice on with PUNSetFallingDevice. Both paths then meet to switch off gravity, clear the
// grounded flag and write the trace.
void CharacterControl::StartDrop(SingledModeContraled* offline, SrealControlSyem* online, bool mine) {
    engine::Context& ctx = GetContext();
    std::string device;
    std::string gliderName;
    if (offline && !offline->isWait) {
        if (engine::PlayerPrefs::GetInt(PrefKeys::UseGlider, 0) != 0) {
            device = "glider";
            if (headCollider) headCollider->SetEnabled(false);
            engine::GameObject* glider =
                gliderPre.empty()
                    ? nullptr
                    : ctx.Instantiate(gliderPre, transform().position(), transform().rotation());
            currGlide = glider;
            if (glider) {
                gliderName = glider->name();
                // A broken glider is not mounted: the character falls at _fallingSpeed.
                MountGlider(*glider, true);
            } else {
                engine::LogError("CharacterControl: no glider template to drop with");
            }
        } else {
            device = "parachute";
            if (_photonChar) _photonChar->PUNSetParachuteMatAndStatus(ParachuteSkin(), true);
        }
    } else if (online && !online->isWait && mine) {
        // glider stays null when the player did not choose it, when no service or template exists,
        // and when creation fails; those cases drop by parachute.
        engine::GameObject* glider = nullptr;
        if (engine::PlayerPrefs::GetInt(PrefKeys::UseGlider, 0) == 1) {
            net::NetworkService* service = net::NetworkService::Of(ctx);
            if (service && !gliderPre.empty())
                glider = service->Instantiate("CarPrefabs/" + MatchControllerBase::ResourceName(gliderPre),
                                              transform().position(), transform().rotation());
            if (glider) {
                const auto* view = glider->GetComponent<net::NetworkView>();
                // Named before gliderName is read below, because PUNSetFallingDevice passes that
                // name on: view 1005 gives "glider1005".
                glider->SetName("glider" + engine::FormatInt(view ? view->ViewId() : 0));
            } else {
                engine::LogError("CharacterControl: the glider could not be created; dropping by parachute");
            }
        }
        device = glider ? "glider" : "parachute";
        gliderName = glider ? glider->name() : std::string();
        if (_photonChar) _photonChar->PUNSetFallingDevice(glider != nullptr, gliderName);
    } else {
        // A remote copy in an online match returns here too, with gravity and the animator
        // untouched.
        return;  // a waiting room, or no controller: the character stands with gravity 3
    }
    gravity = 0;
    if (_animator) _animator->SetBool(anim_.grounded, false);
    dropStartTime_ = ctx.Time().time;
    engine::TraceWriter& trace = ctx.Trace();
    if (trace.Enabled())
        trace.Emit("drop_start", {{"view", ViewIdOf(_photonChar.Get())},
                                  {"name", playerName},
                                  {"pos", Point(transform().position())},
                                  {"device", device},
                                  {"glider", gliderName}});
}

// Returns the stored skin when it is a valid index into parachuteMats, otherwise 0. With 3
// materials a stored 2 passes and a stored 5 becomes 0 with a warning. With no materials the
// result is still 0, so a caller must not take it as proof that an entry exists.
int CharacterControl::ParachuteSkin() const {
    int skin = engine::PlayerPrefs::GetInt(PrefKeys::Parachute, 0);
    // A stored skin the character has no material for would leave the parachute hidden.
    if (skin < 0 || skin >= static_cast<int>(parachuteMats.size())) {
        if (skin != 0)
            engine::LogWarning("CharacterControl: parachute skin " + engine::FormatInt(skin) +
                               " is not one of the character's; using 0");
        skin = 0;
    }
    return skin;
}

void CharacterControl::TakeCameraParts() {}

// Looks the parameters up once by name so that later writes can use an index. Without an animator
// or controller it returns early and anim_ keeps the values it had.
void CharacterControl::ResolveAnimatorParameters() {
    engine::Animator* animator = _animator.Get();
    if (!animator || !animator->hasController()) return;
    auto index = [animator](std::string_view name) {
        // -1 marks a parameter the controller lacks; the mirror code tests for it before reading.
        return animator->HasParameter(name) ? animator->GetParameterIndex(name) : -1;
    };
    anim_.speed = index("Speed");
    anim_.strafe = index("Strafe");
    anim_.aimHeight = index("AimHeight");
    anim_.bikeSpeed = index("BikeSpeed");
    anim_.grounded = index("Grounded");
    anim_.jump = index("Jump");
    anim_.glider = index("Glider");
    anim_.shaking = index("Shaking");
    anim_.weaponType = index("WeaponType");
    anim_.aiming = index("Aiming");
    anim_.slideToCover = index("SlideToCover");
    anim_.jumpOverObstcle = index("JumpOverObstcle");
    anim_.jumpUpHigh = index("JumpUpHigh");
    anim_.reloadWeapon = index("ReloadWeapon");
    anim_.crouch = index("Crouch");
    anim_.usingRifle = index("UsingRifle");
    // A fixed layer position, not looked up by name: reordering the controller's layers means
    // changing it here.
    anim_.jumpFwdLayer = 4;
}

// Installs the two callbacks that carry the pose over the network: gatherValues packs nine floats
// on the sending side and applyValues unpacks them on the other. The position in the list is the
// whole protocol, so a value added, removed or moved in one must change in the other, and in the
// size test.
void CharacterControl::MirrorAnimator() {
    if (!view_ || !view_->observeTransform || !_animator) return;
    engine::Ref<CharacterControl> self(this);
    // Speed, Strafe, AimHeight, Grounded, Crouch, Jump, WeaponType, UsingRifle, Aiming.
    view_->gatherValues = [self](std::vector<float>& out) {
        // The view keeps this callback, so the character is found again through a Ref and may be
        // gone by then; nothing is appended in that case.
        CharacterControl* c = self.Get();
        engine::Animator* animator = c ? c->_animator.Get() : nullptr;
        if (!animator) return;
        const AnimatorIds& id = c->anim_;
        // A missing parameter is sent as 0, and flags as 1 or 0, so the later values keep their
        // positions.
        auto f = [animator](int i) { return i >= 0 ? animator->GetFloat(i) : 0.0f; };
        auto b = [animator](int i) { return i >= 0 && animator->GetBool(i) ? 1.0f : 0.0f; };
        out.insert(out.end(),
                   {f(id.speed), f(id.strafe), f(id.aimHeight), b(id.grounded), b(id.crouch), b(id.jump),
                    id.weaponType >= 0 ? static_cast<float>(animator->GetInteger(id.weaponType)) : -1.0f,
                    b(id.usingRifle), b(id.aiming)});
    };
    view_->applyValues = [self](const std::vector<float>& in) {
        CharacterControl* c = self.Get();
        // Anything but nine values is dropped, which covers the empty list a sender without an
        // animator produces.
        if (!c || in.size() != 9) return;
        for (float v : in)
            if (!std::isfinite(v)) return;  // a peer's sample that is not a pose is ignored whole
        const AnimatorIds& id = c->anim_;
        c->SetAnimFloat(id.speed, engine::Mathf::Clamp(in[0], -2.0f, 2.0f));
        c->SetAnimFloat(id.strafe, engine::Mathf::Clamp(in[1], -2.0f, 2.0f));
        c->SetAnimFloat(id.aimHeight, engine::Mathf::Clamp(in[2], -1.0f, 1.0f));
        c->SetAnimBool(id.grounded, in[3] != 0);
        c->SetAnimBool(id.crouch, in[4] != 0);
        c->SetAnimBool(id.jump, in[5] != 0);
        // The clamp comes before the cast, because converting a float outside int's range is
        // undefined in C++. 2.9 is cut to 2, and 9 becomes 5.
        if (id.weaponType >= 0 && c->_animator)
            c->_animator->SetInteger(id.weaponType,
                                     static_cast<int>(engine::Mathf::Clamp(in[6], -1.0f, 5.0f)));
        c->SetAnimBool(id.usingRifle, in[7] != 0);
        c->SetAnimBool(id.aiming, in[8] != 0);
    };
}

void CharacterControl::OnDestroy() {
    LeavePlayerList();
}

// Takes the character controller out of action and ends wall cover, clearing the field and its
// animator flag together. TurnOnCollider is the counterpart, but it does not bring the wall back.
void CharacterControl::TurnOffCollider() {
    if (_charCtrl) _charCtrl->SetEnabled(false);
    atWall = false;
    SetAtThewall(false);
    currentWall.Reset();
    canRotate = false;
    if (_photonChar && _photonChar->IsMine()) SetLookIKWeight(0);
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 0);
}

// Restores what TurnOffCollider switched off and ends both obstacle jumps, so a jump that relies
// on the collider being off must finish with this call.
void CharacterControl::TurnOnCollider() {
    if (_charCtrl) _charCtrl->SetEnabled(true);
    _jumpOverObstcle = false;
    SetJumpOverObstcle(false);
    _jumpUpHigh = false;
    SetJumpUpHigh(false);
    canRotate = true;
    if (_photonChar && _photonChar->IsMine()) SetLookIKWeight(1);
    // usingRifle is tested anew here: if the rifle was put away since TurnOffCollider, this call
    // leaves layer 1's weight as it is.
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 1);
}

void CharacterControl::SetLookAroundReturnDone() {
    lookAround = false;
    lookaroundReturn = false;
}

// Content names, callback names and remote names are strings used outside the compiler's sight:
// renaming one here breaks files, animation events or peers that use the old one, without a build
// error.
void RegisterCharacterControl(engine::TypeRegistry& reg) {
    using C = CharacterControl;
    auto fields = reg.Component<C>("CharacterControl");
    RegisterCharacterBaseFields(fields);
    // backpackWeapons and WeaponList are read by the list codec at the top; a list in content
    // replaces the constructor's three records.
    fields.Field("ragDallColliders", &C::ragDallColliders)
        .Field("headCollider", &C::headCollider)
        .Field("m_FootstepSounds", &C::m_FootstepSounds)
        .Field("m_GroundFootstepSounds", &C::m_GroundFootstepSounds)
        .Field("landingSound", &C::landingSound)
        .Field("openCarDoor", &C::openCarDoor)
        .Field("closeCarDoor", &C::closeCarDoor)
        .Field("poringGasSound", &C::poringGasSound)
        .Field("InjuredSound", &C::InjuredSound)
        .Field("noenoughtSound", &C::noenoughtSound)
        .Field("PickUpSound", &C::PickUpSound)
        .Field("canRotate", &C::canRotate)
        .Field("autoFire", &C::autoFire)
        .Field("health", &C::health)
        .Field("healthMax", &C::healthMax)
        .Field("_fallingSpeed", &C::_fallingSpeed)
        .Field("gravity", &C::gravity)
        .Field("AimYSpeed", &C::AimYSpeed)
        .Field("meleeAttackDis", &C::meleeAttackDis)
        .Field("posionTimer", &C::posionTimer)
        .Field("posionDamage", &C::posionDamage)
        .Field("rank", &C::rank)
        .Field("PLayerSpine", &C::PLayerSpine)
        .Field("currentWall", &C::currentWall)
        .Field("jerrycanPosition", &C::jerrycanPosition)
        .Field("bloodFX", &C::bloodFX)
        .Field("bloodPos", &C::bloodPos)
        .Field("lookAtPos", &C::lookAtPos)
        .Field("axeHolster", &C::axeHolster)
        .Field("handGunHolster", &C::handGunHolster)
        .Field("leftHolster", &C::leftHolster)
        .Field("rightHolster", &C::rightHolster)
        .Field("currentWeapon", &C::currentWeapon)
        .Field("backpackWeapons", &C::backpackWeapons)
        .Field("WeaponList", &C::WeaponList)
        .Field("RankWeight", &C::RankWeight);

    // Engine callbacks by name: animation events, delayed calls and routines.
    reg.Method<&C::footStep>("footStep");
    // DoInvoke finds a method's name through this registry; removing an entry makes it refuse the
    // call with a log line and return false.
    reg.Method<&C::landing>("landing");
    reg.Method<&C::OnReload>("OnReload");
    reg.Method<&C::ShotGunShot>("ShotGunShot");
    reg.Method<&C::jerrycanPick>("jerrycanPick");
    reg.Method<&C::finishFuelling>("finishFuelling");
    reg.Method<&C::PouringGasSound>("PouringGasSound");
    reg.Method<&C::openCarDoorSound>("openCarDoorSound");
    reg.Method<&C::closeCarDoorSound>("closeCarDoorSound");
    reg.Method<&C::SetLookAroundReturnDone>("SetLookAroundReturnDone");
    reg.Method<&C::DeathEvent>("DeathEvent");
    reg.Method<&C::AutoMoveBtn>("AutoMoveBtn");
    reg.Method<&C::LeaveWall>("LeaveWall");
    reg.Method<&C::OpenDoor>("OpenDoor");
    reg.Method<&C::SwapRifle>("SwapRifle");
    reg.Method<&C::SwapAxe>("SwapAxe");
    reg.Method<&C::GetInCar>("GetInCar");
    reg.Method<&C::GetOutCar>("GetOutCar");
    reg.Method<&C::getOnBike>("getOnBike");
    reg.Method<&C::getOffBike>("getOffBike");
    reg.Method<&C::getOnHorse>("getOnHorse");
    reg.Method<&C::getOffHorse>("getOffHorse");
    reg.Method<&C::GetUp>("GetUp");

    // Remote-call receivers reached through RPCSender on the character's own view.
    using engine::ReceivePolicy;
    reg.Remote<&C::ShootEffect>("ShootEffect", ReceivePolicy::ControllerOnly);
    reg.Remote<&C::SendWeaponAbout>("SendWeaponAbout", ReceivePolicy::ControllerOnly);
    // CreatSceneObject has two overloads, and the casts say which one is meant, as its bare
    // address would be ambiguous. Both go under one remote name and differ by the two trailing
    // ints.
    reg.Remote<static_cast<void (C::*)(const std::string&, engine::Vector3, engine::Quaternion, int, int)>(
        &C::CreatSceneObject)>("CreatSceneObject", ReceivePolicy::AnySender);
    reg.Remote<static_cast<void (C::*)(const std::string&, engine::Vector3, engine::Quaternion)>(
        &C::CreatSceneObject)>("CreatSceneObject", ReceivePolicy::AnySender);
    reg.Remote<&C::AimPointOn>("AimPointOn", ReceivePolicy::ControllerOnly);
    reg.Remote<&C::FakeAttack>("FakeAttack", ReceivePolicy::MasterOnly);

    // The character view is registered from here, so a caller needs just this one function for
    // both.
    RegisterPhotonCharacterView(reg);
}

}  // namespace game
