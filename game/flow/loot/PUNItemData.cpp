/*
 * Runs a networked item from its first frame to its removal: it outlives scene loads until one of
 * two named scenes arrives, or until a pickup call makes the copy that controls the view take it
 * off the network.
 */
#include "game/flow/loot/PUNItemData.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Scene.h"
#include "game/character/CharacterControl.h"
#include "game/flow/loot/LootRoom.h"

namespace game {

void PUNItemData::Start() {
    photonView = GetComponent<net::NetworkView>();
    engine::Context& ctx = engine::Context::Current();
    // An object with a parent is not kept by itself; its life follows the parent's.
    if (!transform().parent()) ctx.DontDestroyOnLoad(gameObject());
}

void PUNItemData::OnSceneLoaded(const engine::Scene& scene) {
    if (scene.name == "BeginScene" || scene.name == "LoadingScene")
        engine::Context::Current().Destroy(gameObject());
}

void PUNItemData::DestroyThisThing() {
    net::NetworkService* room = loot::ServiceInRoom();
    if (!room) return;
    // The sender is known just while a remote call is being handled, so a direct local call in a
    // room is refused too.
    const net::NetworkService::CallSender* call = room->CurrentCall();
    if (!call || !room->ActorOwnsObjectWith<CharacterControl>(call->actor)) {
        engine::LogWarning("PUNItemData.DestroyThisThing: refused from a player who owns no character");
        return;
    }
    net::NetworkView* view = photonView.Get();
    if (view && view->isMine()) room->Destroy(gameObject());
}

void RegisterPUNItemData(engine::TypeRegistry& reg) {
    reg.Component<PUNItemData>("PUNItemData");
    reg.Remote<&PUNItemData::DestroyThisThing>("DestroyThisThing", engine::ReceivePolicy::AnySender);
}

}  // namespace game
