#pragma once
// ItemSpawner: a one-shot loot (or vehicle) spawn point of the island.
//
// At Start it schedules SpawnItem after 5 s. SpawnItem makes one thing at the spawner's
// position with no rotation, then the spawner destroys itself, so each one acts once:
// - outside a room: a local copy of a random entry of the match controller's `WeaponList`
//   (type weapon) or `PropList` (type prop), or of `itemObj` (type car);
// - in a room, on the master only: the room object "GameProps/Weapons/<name>" or
//   "GameProps/Props/<name>" of a random entry of the same lists, or `resourcesPath` +
//   `itemObj`'s name raised by 2 along world up (type car). Other clients make nothing.
//
// Choices:
// - The lists come from the match controller that exists, online or offline: outside a room an
//   online scene (after a disconnect) has only the online one, and a scene with neither makes
//   nothing (logged once per spawner).
// - A list entry that is empty or names no template logs and makes nothing; the spawner still
//   goes.
//
// Trace: `loot_spawn` {source "spawner", path, pos, view} where the item is made (the master
// online).
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ItemSpawner : public engine::Component {
  public:
    enum class ItemType : int { weapon = 0, prop = 1, car = 2 };
    static constexpr float SpawnDelaySeconds = 5.0f;
    static constexpr float CarLift = 2.0f;  // online vehicles start this far above the point

    std::string resourcesPath;  // resource folder of the vehicle, online ("CarPrefabs/")
    engine::Template itemObj;   // the vehicle for type car
    ItemType itemType = ItemType::weapon;

    void Start() override;
    // Delayed call: makes the item and removes the spawner.
    void SpawnItem();
};

void RegisterItemSpawner(engine::TypeRegistry& registry);

}  // namespace game
