/*
 * Turns the text form of a loadout into a Loadout and then equips a character with it. Parse walks
 * the list item by item and gives up at the first malformed one. Apply works in two passes: the
 * first matches names against the character's WeaponList and plans a slot for each weapon, the
 * second writes the slots, ammunition, scopes, vest and helmet. All refusals come from the first
 * pass, so the second has no failure path. HUD changes are made only for the local copy, while
 * armour and scope changes also go out through the character's network view.
 */
#include "game/character/Loadout.h"

#include <cctype>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Image.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkView.h"

namespace game {

namespace {

// A longer list is refused when its 17th item is reached, even if the first 16 are good.
constexpr size_t kMaxItems = 16;
constexpr size_t kMaxNameBytes = 64;
// HUD icons of the worn vest and helmet by level, as the pick-up shows them.
constexpr int kVestIcons[] = {1, 2, 3};
// Both icon tables are indexed by level - 1, so a level 2 helmet takes entry 1, icon 9. Raising
// kMaxArmourLevel needs a longer table for each.
constexpr int kHelmetIcons[] = {8, 9, 10};

// The HUD icon of a weapon: its loot template's, as a pick-up of it would show; 0 without one.
int LootSpriteIndex(engine::Context& ctx, const std::string& weaponName) {
    // The template is looked up by weapon name under a fixed folder, and its JSON is checked for
    // shape at each step, so an unexpected layout ends in icon 0.
    const engine::ContentFile* file = ctx.Content().Template("GameProps/Weapons/" + weaponName);
    if (!file || !file->root.is_object()) return 0;
    const nlohmann::json& object = file->root.value("object", nlohmann::json::object());
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) return 0;
    for (const auto& c : object["components"])
        if (c.is_object() && c.value("type", "") == "WeaponData") {
            const nlohmann::json& v = c.value("spriteIndex", nlohmann::json(0));
            // The caller stores the index in a uint8_t, hence the 0-255 range. A value that does
            // not fit is passed over and the search goes on to the next WeaponData component.
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 255)
                return static_cast<int>(v.get<long long>());
        }
    return 0;
}

// Both ends of the range are accepted. Text that is no number and a number out of range give the
// same nullopt, so callers need a single message for both.
std::optional<int> Level(std::string_view text, int lo, int hi) {
    auto n = engine::ParseInt(text);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace

// Returns a Loadout only when the whole list is good, never a partly filled one. `error` may be
// null.
std::optional<Loadout> Loadout::Parse(std::string_view items, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Loadout> {
        if (error) *error = "--loadout: " + std::move(why);
        return std::nullopt;
    };
    Loadout out;
    if (items.empty()) return fail("empty list (items are NAME, NAME:L, vest:L, helmet:L)");
    size_t count = 0;
    // The loop also runs when start equals the size, so a trailing comma counts as an empty item:
    // in "Rifle," the comma is at 5, start becomes 6, the size is 6, and the empty rest is
    // refused. Without a further comma start is set past the size, which ends the loop.
    for (size_t start = 0; start <= items.size();) {
        size_t comma = items.find(',', start);
        std::string_view item =
            items.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? items.size() + 1 : comma + 1;
        if (++count > kMaxItems) return fail("more than " + std::to_string(kMaxItems) + " items");
        std::string quoted = "\"" + std::string(item) + "\"";
        if (item.empty()) return fail("an empty item");
        size_t colon = item.find(':');
        std::string_view name = item.substr(0, colon);
        // Kept optional to tell "Rifle", which has no level, from "Rifle:", which has a level with
        // empty text.
        std::optional<std::string_view> level;
        if (colon != std::string_view::npos) level = item.substr(colon + 1);
        if (name.empty() || name.size() > kMaxNameBytes)
            return fail(quoted + ": no name, or a name too long");
        if (name == "vest" || name == "helmet") {
            // A missing level is refused here, while a weapon may go without one.
            std::optional<int> l = level ? Level(*level, 1, kMaxArmourLevel) : std::nullopt;
            if (!l)
                return fail(quoted + ": " + std::string(name) + " takes a level from 1 to 3, as " +
                            std::string(name) + ":2");
            int& slot = name == "vest" ? out.vestLevel : out.helmetLevel;
            // Accepted levels start at 1, so a non-zero slot means this piece was already given.
            if (slot != 0) return fail(quoted + ": a second " + std::string(name));
            slot = *l;
            continue;
        }
        // The cast matters because std::isalnum is undefined for a negative char, which bytes
        // above 127 can be.
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
                return fail(quoted + ": a weapon name is letters, digits, '_' and '-'");
        Weapon w{std::string(name)};
        if (level) {
            // 0 is a real scope level here; a weapon without ":L" keeps -1.
            std::optional<int> l = Level(*level, 0, kMaxScopeLevel);
            if (!l) return fail(quoted + ": a scope level is 0, 1 or 2");
            w.scopeLevel = *l;
        }
        out.weapons.push_back(std::move(w));
    }
    return out;
}

bool Loadout::Apply(CharacterControl& character, std::string* error) const {
    auto fail = [&](std::string why) {
        why = "loadout refused: " + why;
        engine::LogWarning(why);
        if (error) *error = std::move(why);
        return false;
    };
    // Decide every slot first, so a refusal changes nothing.
    struct Fill {
        int slot;
        // Points into the character's WeaponList, which must not be resized while the fills are in
        // use.
        const CharacterControl::WeaponInfo* record;
        int scopeLevel;
    };
    std::vector<Fill> fills;
    int firearms = 0;
    bool melee = false;
    for (const Weapon& w : weapons) {
        const CharacterControl::WeaponInfo* record = nullptr;
        // The match is exact and case-sensitive, and the first record with the name wins.
        for (const auto& candidate : character.WeaponList)
            if (candidate.weaponName == w.name) {
                record = &candidate;
                break;
            }
        if (!record) return fail("\"" + w.name + "\" is not a weapon this character can carry");
        int slot;
        // Slots follow type, not list position: with "Pistol,Axe,Rifle" the pistol gets slot 0,
        // the axe slot 2 and the rifle slot 1.
        if (record->weaponType == 0) {
            if (melee) return fail("a second melee weapon, \"" + w.name + "\"");
            melee = true;
            slot = 2;
        } else {
            if (firearms == 2) return fail("a third firearm, \"" + w.name + "\"");
            slot = firearms++;
        }
        // Level 0 counts as asking for a scope, so it is refused too on a weapon of another type.
        if (w.scopeLevel >= 0 && record->weaponType != 5) return fail("\"" + w.name + "\" takes no scope");
        fills.push_back({slot, record, w.scopeLevel});
    }
    // The last check before the first write, needed because the fill loop indexes the backpack by
    // slot directly. It holds for a loadout of only a vest or helmet as well.
    if (character.backpackWeapons.size() < static_cast<size_t>(CharacterControl::kBackpackSlots) - 1)
        return fail("the character has no backpack");

    // Each weapon goes through the pick-up's slot filling, with a loot item standing in for the
    // one a pick-up would take (inactive, so no trigger sees it; gone at the end of the frame).
    engine::Context& ctx = engine::Context::Current();
    const bool local = character.IsLocalCopy();
    PhotonCharacterView* view = character._photonChar.Get();
    GameOnThePadPanel* hud = local ? GameOnThePadPanel::Instance().Get() : nullptr;
    engine::GameObject& standIn = ctx.CreateGameObject("LoadoutItem");
    standIn.SetActive(false);
    WeaponData& item = standIn.AddComponent<WeaponData>();
    for (const Fill& f : fills) {
        item.weaponName = f.record->weaponName;
        item.weaponID = static_cast<uint8_t>(f.record->weaponType);
        item.spriteIndex = static_cast<uint8_t>(LootSpriteIndex(ctx, f.record->weaponName));
        character.ReplaceWeapon(f.slot, item);
        if (hud) {
            if (f.slot == 0) hud->SetWeapon01Image(item.spriteIndex);
            if (f.slot == 1) hud->SetWeapon02Image(item.spriteIndex);
            if (f.slot == 2) hud->SetWeapon03Image(item.spriteIndex);
        }
        // Looked up after ReplaceWeapon, so ammunition and scope go into the slot as that call
        // leaves it.
        CharacterControl::WeaponInfo& slot = character.backpackWeapons[static_cast<size_t>(f.slot)];
        if (slot.weaponType != 0) {
            slot.magazine = slot.clipSize;
            // With a clipSize of 30 the weapon starts with 30 rounds loaded and 90 in reserve.
            slot.totalAmmo = slot.clipSize * kReserveMagazines;
            character.WeaponBulletUpdate(f.slot, slot.magazine, slot.totalAmmo);
        }
        if (f.scopeLevel >= 0) {
            // The call below carries only the slot number, so the level has to be in the slot
            // first.
            slot.AimPointLevel = f.scopeLevel;
            RPCSender::CallRPC(view ? view->GetComponent<net::NetworkView>() : nullptr, &character,
                               &CharacterControl::AimPointOn, RemoteTarget::All, f.slot);
        }
    }
    ctx.Destroy(standIn);

    // Vest and helmet as the pick-up wears them: full points, the icon, the status to every copy.
    auto wear = [&](bool vest, int level) {
        // Level 0 leaves whatever the character already wears as it is.
        if (level <= 0) return;
        float& points = vest ? character.armour : character.heart;
        float& maxPoints = vest ? character.armourMaxHP : character.heartMaxHP;
        uint8_t& worn = vest ? character.armourLevelNum : character.heartLevelNum;
        // Level 2 gives 200 points, both as the maximum and as the current value.
        maxPoints = kPointsPerLevel * static_cast<float>(level);
        points = maxPoints;
        worn = static_cast<uint8_t>(level);
        if (hud) {
            engine::Image* image = vest ? hud->armourImage.Get() : hud->heartImage.Get();
            const int icon = (vest ? kVestIcons : kHelmetIcons)[level - 1];
            if (image && static_cast<size_t>(icon) < hud->Weapons.size())
                image->sprite = hud->Weapons[static_cast<size_t>(icon)];
        }
        // PUNUpdateArmour and PUNUpdateHeart send the points they read from the character, so the
        // fields above must be set before this.
        if (!view) return;
        if (vest) {
            view->PUNSetArmourStatus(worn, true);
            view->PUNUpdateArmour();
        } else {
            view->PUNSetHeartStatus(worn, true);
            view->PUNUpdateHeart();
        }
    };
    wear(true, vestLevel);
    wear(false, helmetLevel);
    return true;
}

}  // namespace game
