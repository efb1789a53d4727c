#pragma once
// PoolManager: a general pool of copies of one template. Before the first frame it makes
// `pooledAmount` inactive copies; GetPooledObject hands out the first copy that is not active
// in the scene, or, with every copy out, one more copy (left active) when `canGrow`, else
// nothing. Nothing in the game calls it yet; scenes may carry it.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class PoolManager : public engine::Component {
  public:
    static engine::Ref<PoolManager>& current() { return engine::InstanceSlot<PoolManager>(); }

    engine::Template pooledObject;
    int pooledAmount = 20;
    bool canGrow = false;
    std::vector<engine::Ref<engine::GameObject>> pooledObjects;

    void Awake() override;
    void Start() override;
    engine::GameObject* GetPooledObject();
};

// Registers PoolManager's configurable fields and the methods called on it by name.
void RegisterPoolManager(engine::TypeRegistry& registry);

}  // namespace game
