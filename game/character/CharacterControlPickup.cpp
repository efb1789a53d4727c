// CharacterControl: the pick list, pick-up, the medical kit, the backpack and the loot calls.
//
// Taking an item is one claim decided by the master (WeaponData): PickItem checks first
// whether the item would stay in the world (nothing for it to go to); otherwise it claims it
// (hidden at once, ItemDestroy to All) and the taking steps (TakeClaimedItem) run when the
// master's ItemTaken names this player; offline and on the master they run in the same call.
// While a claim waits, "Pick" does nothing (PickFirstItem).
//
// The pick list is in touch order and "Pick" takes its oldest item, drops included: a vest,
// helmet, scope or weapon replaced by a pickup is dropped at the character's feet, touches it
// at once and is the next "Pick" (the pick button shows its icon), so a player swaps back
// by pressing again and walks off to leave it.
//
// Choices, where the plain steps would lose or duplicate things:
// - An ammunition box goes to the drawn weapon only when that is a firearm: with the melee
//   weapon drawn (weapon type 0, equal to a box's unset level) its bullets would go nowhere and
//   the box would be gone; it goes to the fitting slot instead.
// - A weapon missing from WeaponList, and a vest or helmet of a level outside 1-3, stay in the
//   world (picking them would empty a slot or leave points without a vest).
// - TakeMedical with no kit left does nothing; the kit count stays within 0-127.
// - CreatSceneObject (to the master) is accepted only from this character's own player while
//   the character is alive, with a path naming a known loot template, a finite rotation, a
//   position within 5 of the character, ammunition clamped to 0-9999, and at most two drops
//   per pickup the master granted that player (dropAllowance); refusals are logged. AimPointOn
//   takes slot 0 or 1 only.
//
// Trace: `pickup` {player, item, category "vest"|"helmet"|"medical"|"ammo"|"scope"|"weapon"|
// "melee", slot, view} on the taker when the taking steps run (a second copy of a carried
// weapon is "ammo"); `loot_spawn` {source "drop", path, pos, view} where CreatSceneObject makes
// the item (the master online).
#include <algorithm>
#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Image.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

namespace {

using WeaponInfo = CharacterControl::WeaponInfo;

// The numbers are positions in the HUD's Weapons sprite list, and TakeClaimedItem reads both
// tables with level - 1: level 2 shows sprite 2 for a vest and 9 for a helmet. A level outside 1-3
// has to be turned away before the lookup.
constexpr int kVestIcons[] = {1, 2, 3};
constexpr int kHelmetIcons[] = {8, 9, 10};
constexpr int kMedicalIcon = 14;
// Set by TakeMedical when the last kit is used; picking up a kit puts kMedicalIcon back.
constexpr int kNoMedicalIcon = 27;

// The result may be null, so each caller tests it before use.
GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

// An unset image, an absent HUD or an index outside the sprite list leaves the picture as it is,
// so callers pass an item's spriteIndex without checking it. With 30 sprites, index 29 shows the
// last one and 30 changes nothing.
void ShowIcon(engine::Image* image, int index) {
    GameOnThePadPanel* hud = Hud();
    if (!image || !hud || index < 0 || static_cast<size_t>(index) >= hud->Weapons.size()) return;
    image->sprite = hud->Weapons[static_cast<size_t>(index)];
}

// An empty name marks a free slot. The picking rules and ReplaceWeapon rely on this one test to
// tell a held weapon from an empty place.
bool Named(const WeaponInfo& w) {
    return !w.weaponName.empty();
}

// Whether a scope is mounted is read from the active flag of the scope object, which AimPointOn
// sets and ReplaceWeapon clears. The stored AimPointLevel does not tell it.
bool ScopeShown(const WeaponInfo& w) {
    return w.AimPoint && w.AimPoint->activeSelf();
}

// A weapon of type 5 without a scope object is refused as well, since there would be nothing to
// switch on.
bool TakesScope(const WeaponInfo& w) {
    return Named(w) && w.weaponType == 5 && w.AimPoint;
}

// Any level other than 1 and 2 gives the 2X template, so a scope being dropped gets a name
// whatever its stored level is.
std::string ScopeTemplate(int level) {
    switch (level) {
        case 1:
            return "Aimpoint4X";
        case 2:
            return "Aimpoint6X";
        default:
            return "Aimpoint2X";
    }
}

// The loot path of a carried weapon: its model object's name under "GameProps/Weapons/".
std::string WeaponPath(const WeaponInfo& w) {
    // The name of the model object wins over weaponName: a model called Rifle_A gives
    // "GameProps/Weapons/Rifle_A" whatever the weapon is called in the list. The result must name
    // a known loot template, or CheckDropRequest refuses the drop.
    std::string model = w.weaponTransform ? w.weaponTransform->gameObject().name() : w.weaponName;
    return "GameProps/Weapons/" + model;
}

enum class Kind { Vest, Helmet, Medical, Ammo, Scope, Firearm, Melee };

// The five fixed names are tested before weaponID, so an item called "Medical" is a kit even when
// its ID is 0. What is left is a weapon, where ID 0 means melee and any other ID a firearm.
Kind KindOf(const WeaponData& item) {
    if (item.weaponName == "Armour") return Kind::Vest;
    if (item.weaponName == "Heart") return Kind::Helmet;
    if (item.weaponName == "Medical") return Kind::Medical;
    if (item.weaponName == "BulletBox") return Kind::Ammo;
    if (item.weaponName == "AimPoint") return Kind::Scope;
    return item.weaponID == 0 ? Kind::Melee : Kind::Firearm;
}

}  // namespace

// --- Pick list -------------------------------------------------------------------------------

void CharacterControl::AddPickList(WeaponData& CurrPickItem) {
    // Items are compared by address, so touching the same one twice lists it once and keeps its
    // place in the order. Two separate items of the same kind are two entries.
    bool listed = std::any_of(pickItemList.begin(), pickItemList.end(),
                              [&](const engine::Ref<WeaponData>& r) { return r.Get() == &CurrPickItem; });
    if (!listed) pickItemList.emplace_back(&CurrPickItem);
    // The list itself is kept on whichever copy gets the call; from here on only the local copy
    // goes further, because the button belongs to the player at this screen.
    if (pickItemList.empty() || !IsLocalCopy()) return;
    GameOnThePadPanel* hud = Hud();
    if (!hud) return;
    hud->SetPickButtonOn();
    // The icon follows the head of the list, not the item just added, since the head is what
    // PickFirstItem takes. If the head has been destroyed, the icon stays as it was.
    WeaponData* first = pickItemList.front().Get();
    engine::Button* button = hud->pickButton.Get();
    if (first && button && button->transform().childCount() > 0)
        ShowIcon(button->transform().GetChild(0)->gameObject().GetComponent<engine::Image>(),
                 first->spriteIndex);
}

void CharacterControl::RemovePickList(WeaponData& CurrPickItem) {
    // References to destroyed items are swept out along with the given one. A list of one
    // destroyed item and this one therefore becomes empty, and the button goes off.
    std::erase_if(pickItemList,
                  [&](const engine::Ref<WeaponData>& r) { return !r || r.Get() == &CurrPickItem; });
    if (pickItemList.empty() && IsLocalCopy())
        if (GameOnThePadPanel* hud = Hud()) hud->SetPickButtonOff();
}

void CharacterControl::PickFirstItem() {
    // Items destroyed by anyone leave the head of the list.
    while (!pickItemList.empty() && !pickItemList.front()) pickItemList.erase(pickItemList.begin());
    // A list that held only destroyed items ends here. Without this the button would stay on with
    // nothing behind it.
    if (pickItemList.empty()) {
        if (IsLocalCopy())
            if (GameOnThePadPanel* hud = Hud()) hud->SetPickButtonOff();
        return;
    }
    // The reference is to the item, not to the list entry, so it stays valid when PickItem removes
    // that entry.
    PickItem(*pickItemList.front());
}

// --- Picking ---------------------------------------------------------------------------------

bool CharacterControl::ItemStays(const WeaponData& item) const {
    const auto slot = [&](int i) -> const WeaponInfo& { return backpackWeapons[static_cast<size_t>(i)]; };
    // The rules below read slots 0 and 1 (firearms) and slot 2 (melee), so a shorter backpack
    // takes nothing. TakeClaimedItem has the same guard.
    if (backpackWeapons.size() < 3) return true;
    switch (KindOf(item)) {
        case Kind::Vest:
        case Kind::Helmet:
            return item.weaponLevel < 1 || item.weaponLevel > 3;
        case Kind::Medical:
            return false;
        case Kind::Ammo: {
            // This test and the slot loop after it mirror the ammunition branch of
            // TakeClaimedItem. Change them together: if this one accepts a box that the other has
            // no place for, the box is claimed and its bullets are added nowhere.
            bool drawnFits =
                Named(currentWeapon) && currentWeapon.weaponType != 0 &&
                (currentWeapon.weaponType == item.weaponID || currentWeapon.weaponType == item.weaponLevel);
            if (drawnFits) return false;
            for (int i = 0; i < 2; ++i)
                if (Named(slot(i)) &&
                    (slot(i).weaponType == item.weaponID || (slot(i).weaponType == 3 && item.weaponID == 5)))
                    return false;
            return true;
        }
        case Kind::Scope:
            // The drawn weapon needs no test of its own, because TakeClaimedItem mounts a scope
            // only on a weapon found in slot 0 or 1.
            return !TakesScope(slot(0)) && !TakesScope(slot(1));
        case Kind::Firearm: {
            bool known = std::any_of(WeaponList.begin(), WeaponList.end(),
                                     [&](const WeaponInfo& w) { return w.weaponName == item.weaponName; });
            // A weapon already carried counts as ammunition for that slot, so it is accepted
            // before the other two conditions are looked at, even when it is marked isBulletBox.
            if (slot(0).weaponName == item.weaponName || slot(1).weaponName == item.weaponName) return false;
            // An item marked isBulletBox is of use only to someone who carries the same weapon, so
            // without one it stays, known or not.
            return !known || item.isBulletBox;
        }
        case Kind::Melee: {
            bool known = std::any_of(WeaponList.begin(), WeaponList.end(),
                                     [&](const WeaponInfo& w) { return w.weaponName == item.weaponName; });
            // A second copy of the carried melee weapon has no ammunition to give, so unlike a
            // firearm it stays.
            return !known || slot(2).weaponName == item.weaponName;
        }
    }
    return true;
}

void CharacterControl::PickItem(WeaponData& PickItem) {
    // The block holds only while the pending item still exists and reports itself claimed. An item
    // destroyed in the meantime does not stop the next pick.
    if (pendingClaim && pendingClaim->Claimed()) return;  // the last claim is not answered yet
    if (m_AudioSource && !PickUpSound.empty()) m_AudioSource->PlayOneShot(PickUpSound);
    if (ItemStays(PickItem)) return;
    // This has to be set before Claim. When the claim is decided within the same call,
    // TakeClaimedItem clears pendingClaim before Claim returns; setting it afterwards would leave
    // a finished claim marked as waiting.
    pendingClaim = &PickItem;
    // The item leaves the list when it is claimed, not when the answer comes, so the next item is
    // already at the head by then.
    RemovePickList(PickItem);
    PickItem.Claim(*this);
}

void CharacterControl::ClaimEnded(WeaponData& item) {
    // Only the item that is pending clears the mark, so a late answer for an earlier item cannot
    // release a newer claim.
    if (pendingClaim.Get() == &item) pendingClaim = nullptr;
}

bool CharacterControl::ConsumeDropAllowance() {
    // Outside a room drops are not counted.
    if (!loot::InRoom()) return true;
    // With an allowance of 2, two calls succeed and bring it to 0; the third returns false and
    // leaves it at 0, so it does not go negative.
    if (dropAllowance <= 0) return false;
    --dropAllowance;
    return true;
}

void CharacterControl::TakeClaimedItem(WeaponData& item) {
    // Cleared before the first early return, so every way out of this method leaves the player
    // able to pick again.
    if (pendingClaim.Get() == &item) pendingClaim = nullptr;
    if (backpackWeapons.size() < 3) return;
    bool local = IsLocalCopy();
    // On a copy that is not local this stays null, which turns off the HUD writes below without
    // further tests of IsLocalCopy.
    GameOnThePadPanel* hud = local ? Hud() : nullptr;
    PhotonCharacterView* view = _photonChar.Get();
    // Drops are requested at this position, and the master measures it against its own copy of the
    // character. The two copies must agree to within kDropReach or the drop is refused.
    engine::Vector3 here = transform().position();
    const char* category = "";
    int takenSlot = -1;
    auto slot = [&](int i) -> WeaponInfo& { return backpackWeapons[static_cast<size_t>(i)]; };
    auto addAmmo = [&](int i) {
        // A negative bulletCount adds nothing, and the sum stops at the cap: 9990 plus 30 gives
        // 9999. The magazine is left alone; only the reserve grows.
        slot(i).totalAmmo = std::min(slot(i).totalAmmo + std::max(item.bulletCount, 0), kMaxAmmo);
        WeaponBulletUpdate(i, slot(i).magazine, slot(i).totalAmmo);
    };
    // Reads the slot's AimPointLevel, so it must run before a new level or a new weapon is written
    // to the slot. The cast picks the overload without ammunition.
    auto dropScope = [&](int i) {
        RPCSender::CallRPC(
            view ? view->GetComponent<net::NetworkView>() : nullptr, this,
            static_cast<void (CharacterControl::*)(const std::string&, engine::Vector3, engine::Quaternion)>(
                &CharacterControl::CreatSceneObject),
            RemoteTarget::MasterClient, "GameProps/Props/" + ScopeTemplate(slot(i).AimPointLevel), here,
            engine::Quaternion::identity());
    };
    // Reads the slot's model name and ammunition, so it must run before ReplaceWeapon overwrites
    // the slot. With withAmmo the reserve goes first and the magazine second, in the order of the
    // receiver's parameters.
    auto dropWeapon = [&](int i, bool withAmmo) {
        net::NetworkView* v = view ? view->GetComponent<net::NetworkView>() : nullptr;
        if (withAmmo)
            RPCSender::CallRPC(v, this,
                               static_cast<void (CharacterControl::*)(const std::string&, engine::Vector3,
                                                                      engine::Quaternion, int, int)>(
                                   &CharacterControl::CreatSceneObject),
                               RemoteTarget::MasterClient, WeaponPath(slot(i)), here,
                               engine::Quaternion::identity(), slot(i).totalAmmo, slot(i).magazine);
        else
            RPCSender::CallRPC(v, this,
                               static_cast<void (CharacterControl::*)(const std::string&, engine::Vector3,
                                                                      engine::Quaternion)>(
                                   &CharacterControl::CreatSceneObject),
                               RemoteTarget::MasterClient, WeaponPath(slot(i)), here,
                               engine::Quaternion::identity());
    };
    auto slotIcon = [&](int i, int sprite) {
        if (!hud) return;
        if (i == 0) hud->SetWeapon01Image(sprite);
        if (i == 1) hud->SetWeapon02Image(sprite);
        if (i == 2) hud->SetWeapon03Image(sprite);
    };
    // ReplaceWeapon comes first because it copies a whole WeaponList entry over the slot;
    // ammunition set before it would be lost. The magazine comes from useBullet and the reserve
    // from bulletCount.
    auto newFirearm = [&](int i) {
        ReplaceWeapon(i, item);
        slotIcon(i, item.spriteIndex);
        slot(i).magazine = std::clamp(item.useBullet, 0, kMaxAmmo);
        slot(i).totalAmmo = std::clamp(item.bulletCount, 0, kMaxAmmo);
        WeaponBulletUpdate(i, slot(i).magazine, slot(i).totalAmmo);
    };

    switch (KindOf(item)) {
        case Kind::Vest:
        case Kind::Helmet: {
            bool vest = KindOf(item) == Kind::Vest;
            int level = item.weaponLevel;
            if (level < 1 || level > 3) return;
            // References let one body serve both pieces of armour. Each write below goes straight
            // to the vest or helmet fields of the character.
            float& points = vest ? armour : heart;
            float& maxPoints = vest ? armourMaxHP : heartMaxHP;
            float& temp = vest ? armourTempValue : heartTempValue;
            uint8_t& worn = vest ? armourLevelNum : heartLevelNum;
            // Level 2 allows 200 points: a picked vest with propHP 250 is cut to 200, and one with
            // 80 is worn with 80 of 200.
            maxPoints = 100.0f * static_cast<float>(level);
            if (hud)
                ShowIcon(vest ? hud->armourImage.Get() : hud->heartImage.Get(),
                         (vest ? kVestIcons : kHelmetIcons)[level - 1]);
            // Keeps the points of the piece being replaced, since the next line overwrites them
            // and the view call needs them.
            temp = points;
            points = std::clamp(item.propHP, 0.0f, maxPoints);
            if (view) {
                if (vest)
                    view->PUNUpdateArmour(temp, worn, here, engine::Quaternion::identity());
                else
                    view->PUNUpdateHeart(temp, worn, here, engine::Quaternion::identity());
            }
            // The level changes only after the call above, which needs the old one. Replacing a
            // level 1 vest with 40 points by a level 3 vest passes 40 and 1 there; the calls below
            // then carry level 3.
            worn = static_cast<uint8_t>(level);
            if (view) {
                if (vest) {
                    view->PUNSetArmourStatus(worn, true);
                    view->PUNUpdateArmour();
                } else {
                    view->PUNSetHeartStatus(worn, true);
                    view->PUNUpdateHeart();
                }
            }
            category = vest ? "vest" : "helmet";
            break;
        }
        case Kind::Medical:
            MedicalUpdate(1);
            if (hud) ShowIcon(hud->medicalImage.Get(), kMedicalIcon);
            category = "medical";
            break;
        case Kind::Ammo: {
            category = "ammo";
            bool drawnFits =
                Named(currentWeapon) && currentWeapon.weaponType != 0 &&
                (currentWeapon.weaponType == item.weaponID || currentWeapon.weaponType == item.weaponLevel);
            if (drawnFits) {
                // The ammunition count belongs to the backpack slot, so the drawn weapon is traced
                // back to its slot by name.
                for (int i = 0; i < 2; ++i)
                    if (slot(i).weaponName == currentWeapon.weaponName) {
                        addAmmo(i);
                        if (takenSlot < 0) takenSlot = i;
                    }
                break;
            }
            // The first fitting slot takes the whole box. Type 3 also accepts a box of ID 5, so
            // with type 3 in slot 0 and type 5 in slot 1 such a box goes to slot 0.
            for (int i = 0; i < 2; ++i)
                if (Named(slot(i)) && (slot(i).weaponType == item.weaponID ||
                                       (slot(i).weaponType == 3 && item.weaponID == 5))) {
                    addAmmo(i);
                    takenSlot = i;
                    break;
                }
            break;
        }
        case Kind::Scope: {
            int target = -1;
            // The drawn weapon has first claim on the scope, then slot 0, then slot 1. If both can
            // take one and slot 1 is drawn, slot 1 gets it; with the melee weapon drawn, slot 0
            // does.
            if (TakesScope(currentWeapon)) {
                if (slot(0).weaponName == currentWeapon.weaponName)
                    target = 0;
                else if (slot(1).weaponName == currentWeapon.weaponName)
                    target = 1;
            }
            if (target < 0) target = TakesScope(slot(0)) ? 0 : (TakesScope(slot(1)) ? 1 : -1);
            if (target < 0) return;
            // The old scope is dropped before the next line replaces the level that names its
            // template.
            if (ScopeShown(slot(target))) dropScope(target);
            slot(target).AimPointLevel = item.weaponLevel;
            RPCSender::CallRPC(view ? view->GetComponent<net::NetworkView>() : nullptr, this,
                               &CharacterControl::AimPointOn, RemoteTarget::All, target);
            category = "scope";
            takenSlot = target;
            break;
        }
        case Kind::Firearm: {
            // Looked at before the free slots, otherwise a second copy of a weapon would fill the
            // other slot instead of adding to its ammunition.
            for (int i = 0; i < 2 && takenSlot < 0; ++i)
                if (slot(i).weaponName == item.weaponName) {
                    addAmmo(i);
                    takenSlot = i;
                    category = "ammo";
                }
            if (takenSlot >= 0) break;
            category = "weapon";
            // The backpack can change between the claim and the master's answer, so conditions
            // that ItemStays tested are tested again here.
            if (item.isBulletBox) return;
            if (!Named(slot(0))) {
                newFirearm(0);
                takenSlot = 0;
                break;
            }
            if (!Named(slot(1))) {
                newFirearm(1);
                takenSlot = 1;
                break;
            }
            bool firearmDrawn =
                currentWeapon.weaponType != 0 && (!_animator || _animator->GetInteger("WeaponType") != -1);
            // Both slots are full. Slot 1 gives way only when a firearm is drawn and it is not the
            // one in slot 0. With A in slot 0 and B in slot 1, drawing B replaces B, while drawing
            // A or the melee weapon replaces A.
            int target = firearmDrawn && currentWeapon.weaponName != slot(0).weaponName ? 1 : 0;
            // The weapon and its scope are separate drops, so this swap can use up both drops the
            // master grants for a pickup. Both requests go out before newFirearm overwrites the
            // slot they read.
            dropWeapon(target, true);
            if (slot(target).weaponType == 5 && ScopeShown(slot(target))) dropScope(target);
            newFirearm(target);
            // Sent only when a firearm was in hand; with the melee weapon drawn the exchange
            // happens in the holster.
            if (firearmDrawn && view) view->PUNSwapRifle(target);
            takenSlot = target;
            break;
        }
        case Kind::Melee: {
            if (slot(2).weaponName == item.weaponName) return;
            if (Named(slot(2))) dropWeapon(2, false);
            ReplaceWeapon(2, item);
            slotIcon(2, item.spriteIndex);
            if (_animator && _animator->GetInteger("WeaponType") == 0 && view) view->PUNSwapAxe();
            category = "melee";
            takenSlot = 2;
            break;
        }
    }
    // The early returns above skip this, so an item that gave nothing leaves no event. For a vest,
    // a helmet or a kit the slot is -1.
    engine::Context::Current().Trace().Emit("pickup", {{"player", playerName},
                                                       {"item", item.gameObject().name()},
                                                       {"category", category},
                                                       {"slot", takenSlot},
                                                       {"view", loot::ViewIdOf(item.gameObject())}});
}

// --- Medical kit -------------------------------------------------------------------------------

void CharacterControl::TakeMedical() {
    // This guard also keeps health from being refilled for free, because the count is lowered only
    // after the refill.
    if (medicalCount <= 0) return;
    health = healthMax;
    if (PhotonCharacterView* view = _photonChar.Get()) view->PUNUpdateHP();
    MedicalUpdate(-1);
    if (medicalCount == 0 && IsLocalCopy())
        if (GameOnThePadPanel* hud = Hud()) ShowIcon(hud->medicalImage.Get(), kNoMedicalIcon);
}

void CharacterControl::MedicalUpdate(int8_t Value) {
    // The sum is made as int: 127 plus 1 is 128 and is clamped to 127, where int8_t could not hold
    // it. Taking one from 0 stays at 0.
    medicalCount = static_cast<int8_t>(std::clamp(static_cast<int>(medicalCount) + Value, 0, 127));
    if (IsLocalCopy())
        if (GameOnThePadPanel* hud = Hud()) hud->SetMedicalText(engine::FormatInt(medicalCount));
}

// --- Backpack ----------------------------------------------------------------------------------

void CharacterControl::ReplaceWeapon(int ArrayIndex, WeaponData& NewWeapon) {
    if (ArrayIndex < 0 || static_cast<size_t>(ArrayIndex) >= backpackWeapons.size()) {
        engine::LogWarning("CharacterControl.ReplaceWeapon: no backpack slot " + std::to_string(ArrayIndex));
        return;
    }
    bool local = IsLocalCopy();
    PhotonCharacterView* view = _photonChar.Get();
    WeaponInfo& slot = backpackWeapons[static_cast<size_t>(ArrayIndex)];
    // The old weapon is hidden and reported while the slot still names it; after the copy below
    // its model could no longer be found from the slot.
    if (Named(slot)) {
        if (slot.AimPoint) slot.AimPoint->SetActive(false);
        if (slot.weaponTransform) slot.weaponTransform->gameObject().SetActive(false);
        // The view is told the weapon by its index in WeaponList, so the order of that list
        // matters to this call.
        if (local && view)
            for (size_t i = 0; i < WeaponList.size(); ++i)
                if (WeaponList[i].weaponName == slot.weaponName)
                    view->PUNSetWeaponActiveStatus(ArrayIndex, static_cast<int>(i), false);
    }
    auto found = std::find_if(WeaponList.begin(), WeaponList.end(),
                              [&](const WeaponInfo& w) { return w.weaponName == NewWeapon.weaponName; });
    // ItemStays keeps names missing from WeaponList away from here, so a picked weapon normally
    // gets past this line.
    if (found == WeaponList.end()) return;
    slot = *found;
    if (slot.weaponTransform) slot.weaponTransform->gameObject().SetActive(true);
    if (local && view)
        for (size_t i = 0; i < WeaponList.size(); ++i)
            if (WeaponList[i].weaponName == NewWeapon.weaponName)
                view->PUNSetWeaponActiveStatus(ArrayIndex, static_cast<int>(i), true);
    // Weapon ID 3 goes to the hand gun holster from any slot. Otherwise the slot decides: 2 the
    // axe holster, 1 the right one, 0 the left one.
    engine::Transform* holster = NewWeapon.weaponID == 3 ? handGunHolster.Get()
                                 : ArrayIndex == 2       ? axeHolster.Get()
                                 : ArrayIndex == 1       ? rightHolster.Get()
                                                         : leftHolster.Get();
    slot.holsterPosition = holster;
    if (holster && slot.weaponTransform) {
        engine::Transform& model = *slot.weaponTransform;
        // The model is put at the holster's world pose first and attached last, with the flag that
        // keeps the world pose, so it sits exactly on the holster.
        model.SetPosition(holster->position());
        model.SetRotation(holster->rotation());
        model.SetParent(holster, true);
    }
}

// --- Drops (receivers on the master) -------------------------------------------------------------

namespace {

// The master's checks of a drop request; empty when it may be made.
std::string CheckDropRequest(CharacterControl& c, const std::string& name, engine::Vector3 pos,
                             engine::Quaternion rotation) {
    // Outside a room there is no sender to compare, so the master and owner checks are skipped;
    // the checks after this block still apply.
    net::NetworkService* room = loot::ServiceInRoom();
    if (room) {
        if (!room->Session().IsMasterClient()) return "not the master";
        const net::NetworkService::CallSender* call = room->CurrentCall();
        net::NetworkView* view = c.GetComponent<net::NetworkView>();
        if (!call || !view || call->actor != view->OwnerId()) return "the sender does not own this character";
    }
    if (!c.alive || c.health <= 0) return "the character is not alive";
    if (!loot::IsLootTemplate(name)) return "\"" + name + "\" is not a loot template";
    // IsFinite has to be asked first: a NaN position gives a NaN distance, and NaN > kDropReach is
    // false, so the distance test alone would let it through.
    if (!pos.IsFinite() ||
        engine::Vector3::Distance(pos, c.transform().position()) > CharacterControl::kDropReach)
        return "position not finite or farther than 5 from the character";
    if (!rotation.IsFinite()) return "rotation not finite";
    // Last on purpose of order: this check spends a drop, so a request refused for its path or
    // position does not cost one.
    if (!c.ConsumeDropAllowance()) return "no drop left for the last pickup";
    return {};
}

engine::GameObject* MakeDrop(const std::string& name, engine::Vector3 pos, engine::Quaternion rotation) {
    engine::Context& ctx = engine::Context::Current();
    net::NetworkService* room = loot::ServiceInRoom();
    // In a room the object has to be made through the network service so that the other copies get
    // it too; otherwise it is made locally.
    engine::GameObject* made =
        room ? room->InstantiateRoomObject(name, pos, rotation) : ctx.Instantiate(name, pos, rotation);
    if (!made) {
        engine::LogWarning("CreatSceneObject: could not make \"" + name + "\"");
        return nullptr;
    }
    ctx.Trace().Emit(
        "loot_spawn",
        {{"source", "drop"}, {"path", name}, {"pos", loot::Json(pos)}, {"view", loot::ViewIdOf(*made)}});
    return made;
}

}  // namespace

void CharacterControl::CreatSceneObject(const std::string& name, engine::Vector3 pos,
                                        engine::Quaternion rotation, int _weaponBulletCount,
                                        int _realUseBullet) {
    std::string why = CheckDropRequest(*this, name, pos, rotation);
    if (!why.empty()) {
        engine::LogWarning("CharacterControl.CreatSceneObject refused: " + why);
        return;
    }
    engine::GameObject* made = MakeDrop(name, pos, rotation);
    if (!made) return;
    WeaponData* data = made->GetComponent<WeaponData>();
    // The new object starts with its template's ammunition, so the real counts are sent to all
    // copies. They come from the requesting copy and are clamped here: 12000 becomes 9999 and -3
    // becomes 0.
    RPCSender::CallRPC(made->GetComponent<net::NetworkView>(), data, &WeaponData::SetDataValue,
                       RemoteTarget::All, std::clamp(_weaponBulletCount, 0, kMaxAmmo),
                       std::clamp(_realUseBullet, 0, kMaxAmmo));
}

// For scopes and melee weapons, which carry no ammunition; the object keeps the values of its
// template.
void CharacterControl::CreatSceneObject(const std::string& name, engine::Vector3 pos,
                                        engine::Quaternion rotation) {
    std::string why = CheckDropRequest(*this, name, pos, rotation);
    if (!why.empty()) {
        engine::LogWarning("CharacterControl.CreatSceneObject refused: " + why);
        return;
    }
    MakeDrop(name, pos, rotation);
}

void CharacterControl::AimPointOn(int index) {
    // Only the two firearm slots can hold a scope, so slot 2 is refused even though the backpack
    // has it.
    if (index < 0 || index > 1 || static_cast<size_t>(index) >= backpackWeapons.size()) {
        engine::LogWarning("CharacterControl.AimPointOn: refused slot " + std::to_string(index));
        return;
    }
    if (!IsLocalCopy()) return;
    if (engine::GameObject* scope = backpackWeapons[static_cast<size_t>(index)].AimPoint.Get())
        scope->SetActive(true);
}

}  // namespace game
