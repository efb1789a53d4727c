#pragma once
// Box: the death loot box ("GameProps/Props/Box"), holding a dead combatant's belongings until
// a player's character touches it.
//
// Online the box is a network object (the dead player's, or the master's for a bot) and its
// contents arrive as SetPlayerDropItemToBox calls, one per item, into three parallel lists
// (`SaveItem` paths, `weaponBulletCount`, `realUseBullet`). Offline the enemy's death appends
// templates to `SaveItem_Offline`. On the first touch by a collider tagged "Player" the box
// opens: online on the master only, each entry i becomes the room object `SaveItem[i]` at
// `Pos[i]` with no rotation, followed by SetDataValue(weaponBulletCount[i], realUseBullet[i])
// to All on the new item when the count is 0 or more, and the box is removed from the network;
// offline each template of `SaveItem_Offline` is copied at `Pos[i]` and the box destroyed.
//
// Choices:
// - A box opens once (a flag): several contacts in one physics step, or two players at once,
//   would otherwise duplicate its contents. An empty box is removed and makes nothing.
// - SetPlayerDropItemToBox is accepted from the view's controller only (a player's box from its
//   owner; a bot's or an ownerless box from the master), with a path naming a known template
//   that carries a loot item and counts from -1 to 9999; entries beyond the slot points are
//   dropped. Refusals are logged.
//
// Trace: `box_open` {view, items} and a `loot_spawn` {source "box", path, pos, view} per item,
// where the box opens (the master online).
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class Box : public engine::Component {
  public:
    static constexpr int MaxCount = 9999;

    std::vector<engine::Ref<engine::GameObject>> Pos;  // slot points, in order (template)
    std::vector<std::string> SaveItem;                 // online contents, resource paths
    std::vector<int> weaponBulletCount;                // per entry: reserve to hand on, or < 0
    std::vector<int> realUseBullet;                    // per entry: magazine rounds to hand on
    std::vector<engine::Template> SaveItem_Offline;    // offline contents

    // Remote-call receiver (the view's controller, All): one more entry. `index` is unused.
    void SetPlayerDropItemToBox(int index, std::string name, int weaponBulletCount, int realUseBullet);
    // Offline: one more template.
    void SetAIDropItemToBox(const engine::Template& item);

    void OnTriggerEnter(engine::Collider& other) override;
    bool Opened() const { return opened_; }

  private:
    void Open();
    bool opened_ = false;
};

void RegisterBox(engine::TypeRegistry& registry);

}  // namespace game
