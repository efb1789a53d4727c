/*
 * Edits parsed scene JSON in place so that loot can spawn: AddLootSpawners equips the marker
 * points, and PatchLootScene gives the controller components the template paths to spawn from.
 * Running either again on its own result changes nothing.
 */
#include "tools/IslandCreate/LootSpawners.h"

#include <string>

namespace tools {

using nlohmann::json;

namespace {

// Every weapon loot template, "GameProps/Weapons/<model>" for each model of the character's set.
const char* const kWeapons[] = {
    "GameProps/Weapons/AKM",
};

const char* const kProps[] = {
    "GameProps/Props/Armour1",    "GameProps/Props/Armour2",    "GameProps/Props/Heart1",
    "GameProps/Props/Heart2",     "GameProps/Props/Medical",    "GameProps/Props/BulletBox2",
    "GameProps/Props/BulletBox4", "GameProps/Props/BulletBox5", "GameProps/Props/Aimpoint2X",
    "GameProps/Props/Aimpoint4X", "GameProps/Props/Aimpoint6X",
};

}  // namespace

// Replaces whatever components a point had, and leaves a group without children untouched.
void AddLootSpawners(json& lootGroup) {
    if (!lootGroup.contains("children")) return;
    size_t i = 0;
    for (json& point : lootGroup["children"]) {
        // Points 0 and 1 become weapons, 2 a prop, 3 and 4 weapons, 5 a prop, so the order of the
        // children decides the mix.
        int type = i % 3 == 2 ? 1 : 0;  // ItemSpawner::ItemType: weapon 0, prop 1
        point["components"] = json::array({json{{"type", "ItemSpawner"}, {"itemType", type}}});
        ++i;
    }
}

void PatchLootScene(json& scene) {
    if (!scene.contains("objects") || !scene["objects"].is_array()) return;
    bool hasMarker = false;
    for (json& o : scene["objects"]) {
        // Noted during the same pass, so a scene that already has the marker does not get a second
        // one.
        if (o.value("name", std::string()) == "ParadropCanvas") hasMarker = true;
        if (!o.contains("components")) continue;
        for (json& c : o["components"]) {
            std::string type = c.value("type", std::string());
            if (type != "SrealControlSyem" && type != "SingledModeContraled") continue;
            // Both lists are rebuilt from empty, which discards the scene's own entries and keeps
            // repeated runs from piling up duplicates.
            c["WeaponList"] = json::array();
            for (const char* w : kWeapons) c["WeaponList"].push_back(w);
            c["PropList"] = json::array();
            for (const char* p : kProps) c["PropList"].push_back(p);
            // The crate and the bomb, unless the scene names its own.
            if (!c.contains("paradropPre")) c["paradropPre"] = "GameProps/Paradrop/Paradrop";
            if (!c.contains("bombPre")) c["bombPre"] = "GameProps/BombPre/Bomb";
        }
    }
    // Appended only after the loop, because growing the array while iterating over it could
    // invalidate the loop's iterators.
    if (!hasMarker)
        scene["objects"].push_back(json{{"name", "ParadropCanvas"},
                                        {"components", json::array({json{{"type", "ParadropCanvas"}}})}});
}

}  // namespace tools
