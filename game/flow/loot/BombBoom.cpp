#include "game/flow/loot/BombBoom.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/loot/LootRoom.h"

namespace game {

void BombBoom::Start() {
    Invoke("RemoveBlast", LifeSeconds);
}

void BombBoom::RemoveBlast() {
    net::NetworkService* room = loot::ServiceInRoom();
    if (!room) {
        engine::Context::Current().Destroy(gameObject());
        return;
    }
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (view && view->isMine()) room->Destroy(gameObject());
}

void RegisterBombBoom(engine::TypeRegistry& reg) {
    reg.Component<BombBoom>("BombBoom");
    reg.Method<&BombBoom::RemoveBlast>("RemoveBlast");
}

}  // namespace game
