#include "game/character/Loadout.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/character/CharacterControl.h"

namespace game {

namespace {

constexpr size_t kMaxItems = 16;
constexpr size_t kMaxNameBytes = 64;

std::optional<int> Level(std::string_view text, int lo, int hi) {
    auto n = engine::ParseInt(text);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace

std::optional<Loadout> Loadout::Parse(std::string_view items, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Loadout> {
        if (error) *error = "--loadout: " + std::move(why);
        return std::nullopt;
    };
    Loadout out;
    if (items.empty()) return fail("empty list (items are NAME, NAME:L, vest:L, helmet:L)");
    size_t count = 0;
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
        std::optional<std::string_view> level;
        if (colon != std::string_view::npos) level = item.substr(colon + 1);
        if (name.empty() || name.size() > kMaxNameBytes)
            return fail(quoted + ": no name, or a name too long");
        if (name == "vest" || name == "helmet") {
            std::optional<int> l = level ? Level(*level, 1, kMaxArmourLevel) : std::nullopt;
            if (!l)
                return fail(quoted + ": " + std::string(name) + " takes a level from 1 to 3, as " +
                            std::string(name) + ":2");
            int& slot = name == "vest" ? out.vestLevel : out.helmetLevel;
            if (slot != 0) return fail(quoted + ": a second " + std::string(name));
            slot = *l;
            continue;
        }
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
                return fail(quoted + ": a weapon name is letters, digits, '_' and '-'");
        Weapon w{std::string(name)};
        if (level) {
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
        const CharacterControl::WeaponInfo* record;
        int scopeLevel;
    };
    std::vector<Fill> fills;
    int firearms = 0;
    bool melee = false;
    for (const Weapon& w : weapons) {
        const CharacterControl::WeaponInfo* record = nullptr;
        for (const auto& candidate : character.WeaponList)
            if (candidate.weaponName == w.name) {
                record = &candidate;
                break;
            }
        if (!record) return fail("\"" + w.name + "\" is not a weapon this character can carry");
        int slot;
        if (record->weaponType == 0) {
            if (melee) return fail("a second melee weapon, \"" + w.name + "\"");
            melee = true;
            slot = 2;
        } else {
            if (firearms == 2) return fail("a third firearm, \"" + w.name + "\"");
            slot = firearms++;
        }
        if (w.scopeLevel >= 0 && record->weaponType != 5) return fail("\"" + w.name + "\" takes no scope");
        fills.push_back({slot, record, w.scopeLevel});
    }
    if (character.backpackWeapons.size() < static_cast<size_t>(CharacterControl::kBackpackSlots) - 1)
        return fail("the character has no backpack");

    // Seam: the slots are written here until the character's slot-filling steps (the pick-up's
    // weapon, scope and armour steps) can be called with a loadout's item.
    for (const Fill& f : fills) {
        CharacterControl::WeaponInfo& slot = character.backpackWeapons[static_cast<size_t>(f.slot)];
        slot = *f.record;
        if (slot.weaponType != 0) {
            slot.magazine = slot.clipSize;
            slot.totalAmmo = slot.clipSize * kReserveMagazines;
        }
        if (f.scopeLevel >= 0) {
            slot.AimPointLevel = f.scopeLevel;
            if (engine::GameObject* scope = slot.AimPoint.Get()) scope->SetActive(true);
        }
    }
    if (vestLevel > 0) {
        character.armourLevelNum = static_cast<uint8_t>(vestLevel);
        character.armourMaxHP = kPointsPerLevel * static_cast<float>(vestLevel);
        character.armour = character.armourMaxHP;
    }
    if (helmetLevel > 0) {
        character.heartLevelNum = static_cast<uint8_t>(helmetLevel);
        character.heartMaxHP = kPointsPerLevel * static_cast<float>(helmetLevel);
        character.heart = character.heartMaxHP;
    }
    return true;
}

}  // namespace game
