/*
 * Keeps used effect objects in a queue for reuse: Disable puts them in at the back, FXInstantiate
 * takes them from the front and copies the template only when the queue runs out.
 */
#include "game/character/weapons/pools/FXPoolManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

FXPoolManager& FXPoolManager::GetInstance() {
    if (FXPoolManager* pool = instance().Get()) return *pool;
    engine::GameObject& holder = engine::Context::Current().CreateGameObject("FXPoolManager");
    FXPoolManager& pool = holder.AddComponent<FXPoolManager>();
    instance() = &pool;
    return pool;
}

void FXPoolManager::Awake() {
    instance() = this;
}

engine::GameObject* FXPoolManager::FXInstantiate(const engine::Template& name) {
    while (!pools.empty()) {
        engine::GameObject* pooled = pools.front().Get();
        pools.pop_front();
        // Dropped entries are already off the queue, so the loop ends at the first usable object
        // or with the queue empty.
        if (!pooled || pooled->IsDestroyPending()) continue;
        pooled->SetActive(true);
        return pooled;
    }
    return engine::Context::Current().Instantiate(name, engine::Vector3::zero(),
                                                  engine::Quaternion::identity());
}

// Call it once for each time an object is handed out: it is queued without a look for duplicates,
// and an object listed twice could be served to two callers.
void FXPoolManager::Disable(engine::GameObject& name) {
    name.SetActive(false);
    pools.push_back(&name);
}

void RegisterFXPoolManager(engine::TypeRegistry& reg) {
    reg.Component<FXPoolManager>("FXPoolManager").Field("temp", &FXPoolManager::temp);
}

}  // namespace game
