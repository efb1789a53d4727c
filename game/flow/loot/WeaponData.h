#pragma once
// WeaponData: a loot item lying in the world (weapon, vest "Armour", helmet "Heart", medical
// kit "Medical", ammunition box "BulletBox", scope "AimPoint"), on every loot template with a
// network view, a trigger sphere and a PlantReset.
//
// Pick list: a character entering the item's trigger is told (AddPickList), and again when it
// leaves (RemovePickList); in a room only the local player's own character counts.
//
// Taking, one pickup per item: the picker claims the item (DestroyThisThing): its copy is
// hidden at once and ItemDestroy goes to All. The master judges the claims in the order they
// reach it: the first from a player whose live character stands within 10 of the item wins,
// the master sends ItemTaken(actor) to All and removes the item from the network; later claims
// are dropped. The claimer runs the taking steps when ItemTaken names it, reading the item's
// values (the removal arrives after). The master's own claims and offline picks are judged at
// once, in the same call. A claim unanswered after 2 s is given up and the item shown again.
//
// Receivers and their standing: ItemDestroy any player (judged as above); ItemTaken, SetDataValue
// and SetPropHP the master only, with ammunition 0-9999 and points finite 0-300 (anything else
// refused and logged).
#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class CharacterControl;
class LegacyPlayer;

class WeaponData : public engine::Component {
  public:
    static constexpr int MaxCount = 9999;
    static constexpr float MaxPoints = 300.0f;
    static constexpr float ClaimReach = 10.0f;   // the master's distance check, units
    static constexpr float ClaimTimeout = 2.0f;  // seconds before an unanswered claim is given up

    std::string weaponName;     // "Armour", "Heart", "Medical", "BulletBox", "AimPoint", or a weapon model
    uint8_t weaponLevel = 0;    // vest/helmet/scope level; a weapon's kind; a box's second weapon type
    float propHP = 0.0f;        // points of a vest or helmet
    uint8_t weaponID = 0;       // the weapon type (of a weapon, or served by a box); 0 melee
    uint8_t spriteIndex = 0;    // HUD icon
    float weaponDamage = 0.0f;  // damage per hit
    float fireTime = 0.0f;      // seconds between shots
    int useBullet = 0;          // rounds in the magazine
    int bulletCount = 0;        // reserve rounds, or what a box gives
    bool isBulletBox = false;

    // --- Taking ----------------------------------------------------------------------------
    // The local character's claim: remembered here so ItemTaken can hand the item back to it.
    void Claim(CharacterControl& by);
    // A legacy player's claim: the same judging; its taking steps run when ItemTaken names it.
    void Claim(LegacyPlayer& by);
    // Hides the item at once and sends ItemDestroy to All.
    void DestroyThisThing();
    bool Claimed() const { return claimed_; }
    CharacterControl* Claimer() const { return claimer_.Get(); }

    // --- Remote-call receivers --------------------------------------------------------------
    void ItemDestroy();
    void ItemTaken(int actor);
    void SetPropHP(float propHP);
    void SetDataValue(int bulletCount, int useBullet);
    // Delayed call: gives up a claim nobody answered.
    void GiveUpClaim();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

  private:
    // Master: `actor`'s live character when it stands within reach, else null.
    CharacterControl* ClaimantInReach(int actor) const;
    // Master: whether `actor` has a live legacy player within reach.
    bool LegacyClaimantInReach(int actor) const;
    void Taken();

    engine::Ref<CharacterControl> claimer_;    // this client's claiming character
    engine::Ref<LegacyPlayer> legacyClaimer_;  // or its claiming legacy player
    engine::Ref<CharacterControl> listedBy_;   // the local character whose pick list holds it
    bool claimed_ = false;                     // this client claimed it and waits for the answer
    bool granted_ = false;                     // master: a claim has won
};

void RegisterWeaponData(engine::TypeRegistry& registry);

}  // namespace game
