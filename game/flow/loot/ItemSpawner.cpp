/*
 * Replaces a spawn point with one item shortly after it starts. Start schedules SpawnItem by its
 * registered name; SpawnItem discards the spawner, stops on clients in a room that aren't the
 * master, then chooses a template by itemType and makes it. A car comes from the spawner's own
 * itemObj, other types from the match controller's lists. A failed choice or creation is logged
 * and leaves the spot empty.
 */
#include "game/flow/loot/ItemSpawner.h"

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"

namespace game {

namespace {

// Prefers the controller of the current mode and falls back to the other one; null means that
// neither exists.
MatchControllerBase* Controller(bool online) {
    MatchControllerBase* first = online
                                     ? static_cast<MatchControllerBase*>(SrealControlSyem::Instance().Get())
                                     : SingledModeContraled::Instance().Get();
    if (first) return first;
    return online ? static_cast<MatchControllerBase*>(SingledModeContraled::Instance().Get())
                  : SrealControlSyem::Instance().Get();
}

// The empty check keeps the upper bound from becoming -1; five entries give the bounds 0 and 4.
// The result points into the controller's list, so it holds only while that list is unchanged.
const engine::Template* Pick(const std::vector<engine::Template>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

void ItemSpawner::Start() {
    Invoke("SpawnItem", SpawnDelaySeconds);
}

void ItemSpawner::SpawnItem() {
    engine::Context& ctx = engine::Context::Current();
    // Comes first so that every early return below still removes the spawner. The code after it
    // keeps reading the transform and fields, so it relies on the object outliving this call.
    ctx.Destroy(gameObject());
    net::NetworkService* room = loot::ServiceInRoom();
    if (room && !room->Session().IsMasterClient()) return;

    engine::Vector3 pos = transform().position();
    const engine::Template* choice = nullptr;
    const char* folder = "";
    if (itemType == ItemType::car) {
        choice = itemObj.empty() ? nullptr : &itemObj;
    } else {
        MatchControllerBase* controller = Controller(room != nullptr);
        if (!controller) {
            engine::LogWarning("ItemSpawner: no match controller; nothing spawned");
            return;
        }
        // Any type other than car and weapon draws from PropList.
        bool weapon = itemType == ItemType::weapon;
        choice = Pick(weapon ? controller->WeaponList : controller->PropList);
        folder = weapon ? "GameProps/Weapons/" : "GameProps/Props/";
    }
    if (!choice || choice->empty()) {
        engine::LogWarning("ItemSpawner: nothing to spawn for type " +
                           std::to_string(static_cast<int>(itemType)));
        return;
    }
    std::string path;
    engine::GameObject* made = nullptr;
    // A room object is made from a resource path, so the template's name is joined to a folder:
    // resourcesPath for a car, the list's folder otherwise. Outside a room the template is copied
    // directly, at the spawner's own height.
    if (room) {
        if (itemType == ItemType::car) {
            path = resourcesPath + MatchControllerBase::ResourceName(*choice);
            pos += engine::Vector3::up() * CarLift;
        } else {
            path = folder + MatchControllerBase::ResourceName(*choice);
        }
        made = room->InstantiateRoomObject(path, pos, engine::Quaternion::identity());
    } else {
        path = choice->path;
        made = ctx.Instantiate(*choice, pos, engine::Quaternion::identity());
    }
    if (!made) {
        engine::LogWarning("ItemSpawner: could not make \"" + path + "\"");
        return;
    }
    ctx.Trace().Emit(
        "loot_spawn",
        {{"source", "spawner"}, {"path", path}, {"pos", loot::Json(pos)}, {"view", loot::ViewIdOf(*made)}});
}

void RegisterItemSpawner(engine::TypeRegistry& reg) {
    reg.Component<ItemSpawner>("ItemSpawner")
        .Field("resourcesPath", &ItemSpawner::resourcesPath)
        .Field("itemObj", &ItemSpawner::itemObj)
        .Field("itemType", &ItemSpawner::itemType);
    reg.Method<&ItemSpawner::SpawnItem>("SpawnItem");
}

}  // namespace game
