/*
 * Hands one type registry to the register function of every loot component in turn. Field names,
 * remote calls and receive policies stay in each component's own source, so a new component in
 * this folder needs just one more call in RegisterLoot.
 */
#include "game/flow/loot/LootRegistration.h"

#include "game/flow/loot/BombBoom.h"
#include "game/flow/loot/BombDown.h"
#include "game/flow/loot/Box.h"
#include "game/flow/loot/ItemSpawner.h"
#include "game/flow/loot/PUNItemData.h"
#include "game/flow/loot/Paradrop.h"
#include "game/flow/loot/ParadropCanvas.h"
#include "game/flow/loot/ParadropOffline.h"
#include "game/flow/loot/PlantReset.h"
#include "game/flow/loot/WeaponData.h"

namespace game {

void RegisterLoot(engine::TypeRegistry& reg) {
    RegisterWeaponData(reg);
    RegisterItemSpawner(reg);
    RegisterBox(reg);
    RegisterPUNItemData(reg);
    RegisterPlantReset(reg);
    RegisterParadropCanvas(reg);
    RegisterParadrop(reg);
    RegisterParadropOffline(reg);
    RegisterBombDown(reg);
    RegisterBombBoom(reg);
}

}  // namespace game
