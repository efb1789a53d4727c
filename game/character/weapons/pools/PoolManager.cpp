/*
 * Fills a list with inactive copies at start, then serves requests by scanning that list from the
 * front. There is no release call: deactivating a copy is what returns it. Entries are not erased,
 * so a copy that has been destroyed keeps its slot and is passed over.
 */
#include "game/character/weapons/pools/PoolManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void PoolManager::Awake() {
    current() = this;
}

void PoolManager::Start() {
    if (pooledObject.empty()) return;
    engine::Context& ctx = engine::Context::Current();
    for (int i = 0; i < pooledAmount; ++i) {
        engine::GameObject* copy = ctx.Instantiate(pooledObject);
        // A failed copy ends the fill; the copies made so far stay usable.
        if (!copy) return;
        copy->SetActive(false);
        pooledObjects.push_back(copy);
    }
}

// A pooled copy comes back still inactive, so the caller must activate it before asking again, or
// the next call returns the same object.
engine::GameObject* PoolManager::GetPooledObject() {
    for (auto& ref : pooledObjects)
        if (engine::GameObject* o = ref.Get(); o && !o->activeInHierarchy() && !o->IsDestroyPending())
            return o;
    if (!canGrow || pooledObject.empty()) return nullptr;
    engine::GameObject* copy = engine::Context::Current().Instantiate(pooledObject);
    if (copy) pooledObjects.push_back(copy);
    return copy;
}

void RegisterPoolManager(engine::TypeRegistry& reg) {
    reg.Component<PoolManager>("PoolManager")
        .Field("pooledObject", &PoolManager::pooledObject)
        .Field("pooledAmount", &PoolManager::pooledAmount)
        .Field("canGrow", &PoolManager::canGrow);
}

}  // namespace game
