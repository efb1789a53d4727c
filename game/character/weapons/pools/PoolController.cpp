/*
 * Serves and takes back hit marks through one queue per type. GetEffect and RecycleEffect both
 * begin with Select, which points curEffect and curPool at the type's template and queue; these
 * two are shared state, so each call also sets what a later call with an unknown type will use.
 */
#include "game/character/weapons/pools/PoolController.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void PoolController::Awake() {
    _instance() = this;
}

void PoolController::Start() {
    // Drops the references only; the objects themselves are not destroyed.
    meleeMarkPool.clear();
}

void PoolController::Select(int EffectType) {
    switch (EffectType) {
        case 0:
            curEffect = meleeMarkObj;
            curPool = &meleeMarkPool;
            break;
        case 1:
            curEffect = bulletMarkObj;
            curPool = &bulletMarkPool;
            break;
        case 2:
            curEffect = bulletShell;
            curPool = &bulletShellPool;
            break;
        default:
            break;  // keeps the previous request's template and pool
    }
}

engine::GameObject* PoolController::GetEffect(int EffectType) {
    // After a request for type 1, a request for type 7 is served from the bullet marks as well.
    Select(EffectType);
    while (!curPool->empty()) {
        engine::GameObject* pooled = curPool->front().Get();
        curPool->pop_front();
        if (!pooled || pooled->IsDestroyPending()) continue;
        returnEffect = pooled;
        return pooled;
    }
    // Reached with the queue used up, either before any valid request or when the selected type
    // has no template set.
    if (curEffect.empty()) {
        engine::LogWarning("PoolController: no mark template for effect type " + std::to_string(EffectType));
        returnEffect.Reset();
        return nullptr;
    }
    engine::GameObject* made =
        engine::Context::Current().Instantiate(curEffect, std::nullopt, std::nullopt, &transform());
    returnEffect = made;
    return made;
}

void PoolController::RecycleEffect(int EffectType, engine::GameObject& EffectObj) {
    Select(EffectType);
    // noPool_ has to stay empty, or a request made before any valid type would hand out whatever
    // had been put there.
    if (curPool != &noPool_) curPool->push_back(&EffectObj);
    EffectObj.SetActive(false);
}

void RegisterPoolController(engine::TypeRegistry& reg) {
    reg.Component<PoolController>("PoolController")
        .Field("meleeMarkObj", &PoolController::meleeMarkObj)
        .Field("bulletMarkObj", &PoolController::bulletMarkObj)
        .Field("bulletShell", &PoolController::bulletShell);
}

}  // namespace game
