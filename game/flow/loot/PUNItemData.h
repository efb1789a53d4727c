#pragma once
// PUNItemData: the life cycle of a networked loot item of the legacy controllers.
//
// Before its first frame it finds its network view and keeps its object across scene loads;
// when "BeginScene" or "LoadingScene" has been loaded it destroys its object locally.
// DestroyThisThing (a remote call to All from the legacy pickup) makes the owner of the item's
// view remove it from the network; other copies do nothing.
//
// Choices:
// - DestroyThisThing is accepted only from a player who owns a character (the legacy pickup
//   runs on a character's client); any other sender is refused and logged.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class Scene;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class PUNItemData : public engine::Component {
  public:
    engine::Ref<net::NetworkView> photonView;  // found at Start

    void Start() override;
    void OnSceneLoaded(const engine::Scene& scene) override;
    // Remote-call receiver (any player owning a character, All).
    void DestroyThisThing();
};

void RegisterPUNItemData(engine::TypeRegistry& registry);

}  // namespace game
