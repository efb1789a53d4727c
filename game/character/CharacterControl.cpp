#include "game/character/CharacterControl.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/PhotonCharacterView.h"
#include "game/flow/MatchControllerBase.h"
#include "game/flow/SingledModeContraled.h"
#include "game/flow/SrealControlSyem.h"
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
            if (!err.empty()) return key + ": " + err;
        }
        for (auto& [member, value] : refs)
            if (!value.is_null() && !value.is_string()) return "expected an object path or null";
        return {};
    }

    // Resolves one reference of `record` (found again through `find` when it runs).
    template <class Find>
    static void Defer(LoadContext& lc, Find find, RefMember member, const nlohmann::json& value) {
        if (value.is_null()) return;
        std::string path = value.get<std::string>();
        lc.deferred.push_back([find, member, path, &lc]() -> std::string {
            std::string error;
            W* record = find();
            if (!record) return {};
            if (auto* m = std::get_if<Ref<Transform> W::*>(&member)) {
                Transform* t = detail::ResolveRefPath<Transform>(path, lc, &error);
                if (!t) return error;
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
        out.assign(j.size(), W{});
        for (size_t i = 0; i < j.size(); ++i) {
            std::vector<std::pair<FieldCodec<W>::RefMember, nlohmann::json>> refs;
            std::string err = FieldCodec<W>::ReadPlain(j[i], out[i], lc, refs);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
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
}

void CharacterControl::Start() {}

void CharacterControl::OnDestroy() {
    LeavePlayerList();
}

void CharacterControl::TurnOffCollider() {
    if (_charCtrl) _charCtrl->SetEnabled(false);
    atWall = false;
    SetAtThewall(false);
    currentWall.Reset();
    canRotate = false;
    if (_photonChar && _photonChar->IsMine()) SetLookIKWeight(0);
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 0);
}

void CharacterControl::TurnOnCollider() {
    if (_charCtrl) _charCtrl->SetEnabled(true);
    _jumpOverObstcle = false;
    SetJumpOverObstcle(false);
    _jumpUpHigh = false;
    SetJumpUpHigh(false);
    canRotate = true;
    if (_photonChar && _photonChar->IsMine()) SetLookIKWeight(1);
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 1);
}

void CharacterControl::SetLookAroundReturnDone() {
    lookAround = false;
    lookaroundReturn = false;
}

void RegisterCharacterControl(engine::TypeRegistry& reg) {
    using C = CharacterControl;
    auto fields = reg.Component<C>("CharacterControl");
    RegisterCharacterBaseFields(fields);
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
    reg.Remote<static_cast<void (C::*)(const std::string&, engine::Vector3, engine::Quaternion, int, int)>(
        &C::CreatSceneObject)>("CreatSceneObject", ReceivePolicy::AnySender);
    reg.Remote<static_cast<void (C::*)(const std::string&, engine::Vector3, engine::Quaternion)>(
        &C::CreatSceneObject)>("CreatSceneObject", ReceivePolicy::AnySender);
    reg.Remote<&C::AimPointOn>("AimPointOn", ReceivePolicy::ControllerOnly);
    reg.Remote<&C::FakeAttack>("FakeAttack", ReceivePolicy::MasterOnly);

    RegisterPhotonCharacterView(reg);
}

}  // namespace game
