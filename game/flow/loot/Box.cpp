/*
 * Collects items for a loot box and lays them out at its slot points when a player touches it.
 * Online entries pass the checks of SetPlayerDropItemToBox into three lists matched by index,
 * while offline templates go to a list of their own. Open reads the list that fits the current
 * mode, then removes the box. The opened_ flag ends both phases: later entries are refused and
 * later touches ignored.
 */
#include "game/flow/loot/Box.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"

namespace game {

// All checks come before the first push, so a refused call leaves the three lists unchanged and
// their indexes still matching.
void Box::SetPlayerDropItemToBox(int index, std::string name, int weaponBulletCount_, int realUseBullet_) {
    (void)index;  // the senders pass 0
    if (opened_) {
        engine::LogWarning("Box.SetPlayerDropItemToBox: the box is already open; \"" + name + "\" dropped");
        return;
    }
    // With six slot points, entries 0 to 5 are kept and a seventh is refused, as it would have no
    // place to appear.
    if (SaveItem.size() >= Pos.size()) {
        engine::LogWarning("Box.SetPlayerDropItemToBox: every slot is taken; \"" + name + "\" dropped");
        return;
    }
    // The value -1 is let through because Open takes a negative reserve count to mean that there
    // are no counts to hand on.
    if (weaponBulletCount_ < -1 || weaponBulletCount_ > MaxCount || realUseBullet_ < -1 ||
        realUseBullet_ > MaxCount) {
        engine::LogWarning("Box.SetPlayerDropItemToBox: counts out of range; \"" + name + "\" dropped");
        return;
    }
    if (!loot::IsLootTemplate(name)) {
        engine::LogWarning("Box.SetPlayerDropItemToBox: \"" + name + "\" is not a loot template; dropped");
        return;
    }
    SaveItem.push_back(std::move(name));
    weaponBulletCount.push_back(weaponBulletCount_);
    realUseBullet.push_back(realUseBullet_);
}

void Box::SetAIDropItemToBox(const engine::Template& item) {
    if (opened_ || SaveItem_Offline.size() >= Pos.size()) {
        engine::LogWarning("Box.SetAIDropItemToBox: no free slot; \"" + item.path + "\" dropped");
        return;
    }
    SaveItem_Offline.push_back(item);
}

void Box::OnTriggerEnter(engine::Collider& other) {
    if (opened_ || !other.gameObject().CompareTag("Player")) return;
    Open();
}

void Box::Open() {
    net::NetworkService* room = loot::ServiceInRoom();
    // Returns before opened_ is set, so a copy on another client can still take entries, and can
    // open at a later touch if that client has become the master.
    if (room && !room->Session().IsMasterClient()) return;
    opened_ = true;
    engine::Context& ctx = engine::Context::Current();
    nlohmann::json items = nlohmann::json::array();
    auto traceSpawn = [&](const std::string& path, engine::Vector3 pos, engine::GameObject& made) {
        items.push_back(path);
        ctx.Trace().Emit(
            "loot_spawn",
            {{"source", "box"}, {"path", path}, {"pos", loot::Json(pos)}, {"view", loot::ViewIdOf(made)}});
    };
    if (room) {
        // Both bounds are checked because the lists are also registered fields and can be filled
        // without the checks above; the count lists are guarded by index for the same reason.
        for (size_t i = 0; i < SaveItem.size() && i < Pos.size(); ++i) {
            engine::GameObject* point = Pos[i].Get();
            // An empty slot reference falls back to the box's own position, so the item is still
            // made.
            engine::Vector3 pos = point ? point->transform().position() : transform().position();
            engine::GameObject* made =
                room->InstantiateRoomObject(SaveItem[i], pos, engine::Quaternion::identity());
            // One failed item doesn't stop the rest, and it stays out of the traced item list.
            if (!made) {
                engine::LogWarning("Box: could not make \"" + SaveItem[i] + "\"");
                continue;
            }
            traceSpawn(SaveItem[i], pos, *made);
            // Counts of 90 and 30 send SetDataValue(90, 30) through the new item's view, so the
            // item has to exist first; a reserve of -1 sends nothing.
            if (i < weaponBulletCount.size() && weaponBulletCount[i] >= 0) {
                WeaponData* data = made->GetComponent<WeaponData>();
                int magazine = i < realUseBullet.size() ? realUseBullet[i] : 0;
                RPCSender::CallRPC(made->GetComponent<net::NetworkView>(), data, &WeaponData::SetDataValue,
                                   RemoteTarget::All, weaponBulletCount[i], magazine);
            }
        }
        // Traced before the removal, while the box's view id can still be read.
        ctx.Trace().Emit("box_open", {{"view", loot::ViewIdOf(gameObject())}, {"items", items}});
        room->Destroy(gameObject());
        return;
    }
    // Templates carry no counts here, so the copies keep the values they are made with.
    for (size_t i = 0; i < SaveItem_Offline.size() && i < Pos.size(); ++i) {
        engine::GameObject* point = Pos[i].Get();
        engine::Vector3 pos = point ? point->transform().position() : transform().position();
        engine::GameObject* made = ctx.Instantiate(SaveItem_Offline[i], pos, engine::Quaternion::identity());
        if (!made) continue;
        traceSpawn(SaveItem_Offline[i].path, pos, *made);
    }
    ctx.Trace().Emit("box_open", {{"view", loot::ViewIdOf(gameObject())}, {"items", items}});
    ctx.Destroy(gameObject());
}

void RegisterBox(engine::TypeRegistry& reg) {
    reg.Component<Box>("Box")
        .Field("Pos", &Box::Pos)
        .Field("SaveItem", &Box::SaveItem)
        .Field("weaponBulletCount", &Box::weaponBulletCount)
        .Field("realUseBullet", &Box::realUseBullet)
        .Field("SaveItem_Offline", &Box::SaveItem_Offline);
    reg.Remote<&Box::SetPlayerDropItemToBox>("SetPlayerDropItemToBox", engine::ReceivePolicy::ControllerOnly);
}

}  // namespace game
