#pragma once
// PhotonCharacterView: the character's whole remote-call surface, and the local-copy test.
//
// Each change the character's owner (or, for a few calls, another client) makes to a
// character goes out through a PUN sender here; the receiver of the same name applies it on
// every copy of that character. Offline every sender runs its receiver at once on the single
// copy (RPCSender), so offline play takes the same path.
//
// IsMine: the view is owned by this client and has an owner, or no room is joined. It is
// decided once, when the copy is created (its view has id and owner before Awake), and kept:
// once this client leaves the room the other players' copies would otherwise all read as its
// own until they are destroyed at the end of that frame.
//
// Who may send what (registered policy; the room stamps the sender and drops the rest, and
// every receiver checks its values before use, refusing with a log line):
// - the view's controller (its owner; the master once the owner left): "Init" (name at most
//   64 bytes), "SetFallingDevice", "SetCurrCar", "GetOnBike", "GetOnHorse" (names at most 64
//   bytes), "GetOffCar", "GetOffBike", "GetOffHorse", "GetOffGlider", "HideAllWeapon",
//   "SwapAxe", "SwapRifle" (slot 0-1), "DestroyParachute", "SetParachuteMets",
//   "SetGliderMets", "SetWeaponStatus" (indices inside their arrays), "UpdateCollider",
//   "UpdateRigidbody", "UpdateForce" (finite, length at most 1e5), "UpdateHeartObj",
//   "UpdateArmourObj" (level 1-3, value finite within the level's full points, rotation
//   finite, position finite and within 5 of the master's copy; level 0, sent when the first
//   vest or helmet replaced none, drops nothing and is no refusal);
// - any sender, since the client that applied damage sends them: "UpdateHP" (finite, clamped
//   to [-1e6, healthMax]), "UpdateArmour", "UpdateHeart" (finite, clamped to [0, 300]),
//   "SetArmourStatus", "SetHeartStatus" (level 0-3), "SetHurtUI" (finite point),
//   "BloodEffect";
// - the master only: "AddKillCount" (the master runs the bots' deaths).
// Known limitation, kept: any client can still set another character's health, vest and
// helmet within these bounds, as the shooter-side damage requires.
//
// "Init" goes to AllBuffered, so a client that joins later still learns every name.
#include <cstdint>
#include <string>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "net/NetworkView.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;

class PhotonCharacterView : public engine::Component {
  public:
    static constexpr size_t kMaxNameBytes = 64;

    // The hurt arrow that points from a character towards its attacker.
    enum class HurtArrow { None, Up, Down, Left, Right };
    // Front or back when the attacker lies more ahead or behind than to a side; at exactly
    // 45 degrees (and any tie) the side wins. None for an attacker at the character itself.
    static HurtArrow HurtArrowFor(engine::Vector3 forward, engine::Vector3 right, engine::Vector3 position,
                                  engine::Vector3 attacker);
    HurtArrow lastHurtArrow = HurtArrow::None;  // the arrow the last "SetHurtUI" asked for

    engine::Ref<CharacterControl> _CharCon;     // the character of the same object
    engine::Ref<net::NetworkView> _photonView;  // the network view of the same object

    // The local player's own copy (decided at creation, see above).
    bool IsMine() const { return isMine_; }
    // No room is joined.
    static bool IsOffline();

    void Awake() override;
    void Start() override;

    // --- Senders ------------------------------------------------------------------------------
    void PUNInit(const std::string& PlayerName);
    void PUNUpdateHP();
    void PUNUpdateArmour();
    void PUNSetArmourStatus(uint8_t armourIndex, bool armourStatus);
    void PUNUpdateHeart();
    void PUNSetHeartStatus(int heartIndex, bool heartStatus);
    void PUNUpdateHeart(float propHP, int heartLevelNum, engine::Vector3 position,
                        engine::Quaternion rotation);
    void PUNUpdateArmour(float propHP, int armourLevelNum, engine::Vector3 position,
                         engine::Quaternion rotation);
    void PUNUpdateCollider(bool ColStatus);
    void PUNUpdateRigidbody(bool RbStatus);
    void PUNUpdateForce(engine::Vector3 Force);
    void PUNSetFallingDevice(bool UseGlider, const std::string& GliderName);
    void PUNHideAllWeapon();
    void PUNSwapAxe();
    void PUNSwapRifle(int WeaponIndex);
    void PUNSetHurtUI(engine::Vector3 Pos);
    void PUNAddKillCount();
    void PUNDestroyParachute();
    void PUNSetParachuteMatAndStatus(int parachuteMatIndex, bool parachuteStatus);
    void PUNSetGliderMat(int gliderMatIndex);
    void PUNSetWeaponActiveStatus(int bpWeaponsIndex, int WeaponListIndex, bool ActiveStatus);
    void PUNSetCurrCar(const std::string& CarName);
    void PUNGetOffCar();
    void PUNSetCurrBike(const std::string& BikeName);
    void PUNGetOffBike();
    void PUNSetCurrHorse(const std::string& HorseName);
    void PUNGetOffHorse();
    void PUNOffGlider();
    void PUNBloodEffect();

    // --- Receivers (remote calls of the same names; not called directly) -------------------------
    void Init(const std::string& PlayerName);
    void UpdateHP(float value);
    void UpdateArmour(float value);
    void SetArmourStatus(uint8_t armourIndex, bool armourStatus);
    void UpdateHeart(float value);
    void SetHeartStatus(int heartIndex, bool heartStatus);
    void UpdateHeartObj(float propHP, int heartLevelNum, engine::Vector3 position,
                        engine::Quaternion rotation);
    void UpdateArmourObj(float propHP, int armourLevelNum, engine::Vector3 position,
                         engine::Quaternion rotation);
    void UpdateCollider(bool ColStatus);
    void UpdateRigidbody(bool RbStatus);
    void UpdateForce(engine::Vector3 Force);
    void SetFallingDevice(bool UseGlider, const std::string& GliderName);
    void HideAllWeapon();
    void SwapAxe();
    void SwapRifle(int WeaponIndex);
    void SetHurtUI(engine::Vector3 Pos);
    void AddKillCount();
    void DestroyParachute();
    void SetParachuteMets(int parachuteMatIndex, bool parachuteStatus);
    void SetGliderMets(int gliderMatIndex);
    void SetWeaponStatus(int bpWeaponsIndex, int WeaponListIndex, bool ActiveStatus);
    void SetCurrCar(const std::string& CarName);
    void GetOffCar();
    void GetOnBike(const std::string& BikeName);
    void GetOffBike();
    void GetOnHorse(const std::string& HorseName);
    void GetOffHorse();
    void GetOffGlider();
    void BloodEffect();

  private:
    net::NetworkView* View() const;
    bool isMine_ = true;
};

// Registers PhotonCharacterView and its receivers with their sender policies.
void RegisterPhotonCharacterView(engine::TypeRegistry& registry);

}  // namespace game
