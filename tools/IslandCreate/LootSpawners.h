#pragma once
// Loot on the island: an ItemSpawner on every loot point, and what both match scenes need for
// loot and airdrops (the controllers' loot lists, the crate's map marker).
//
// - The loot points (group "LootPos") get spawners in marker order, two weapons to one prop:
//   Pos0 weapon, Pos1 weapon, Pos2 prop, Pos3 weapon, ...
// - Both controllers' `WeaponList` name every weapon loot template and `PropList` every prop
//   template but the level-3 vest and helmet, which only airdrop crates give.
// - Each match scene holds one "ParadropCanvas" object (added when missing), and its controller
//   names the crate "GameProps/Paradrop/Paradrop" and the bomb "GameProps/BombPre/Bomb" unless
//   the scene already names others.
#include <nlohmann/json.hpp>

namespace tools {

// Adds an ItemSpawner component to each child of the "LootPos" group object.
void AddLootSpawners(nlohmann::json& lootGroup);
// Sets the loot lists on the scene's match controller and adds the crate marker if missing.
void PatchLootScene(nlohmann::json& scene);

}  // namespace tools
