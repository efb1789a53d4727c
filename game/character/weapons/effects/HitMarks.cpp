/*
 * Takes a bullet mark from the scene's pool and sets it up at a hit point, giving up with null at
 * the first thing it cannot get.
 */
#include "game/character/weapons/effects/HitMarks.h"

#include "engine/core/objects/GameObject.h"
#include "game/character/weapons/effects/AutoRecycleEffect.h"
#include "game/character/weapons/pools/PoolController.h"

namespace game {

engine::GameObject* HitMarks::Place(engine::Vector3 point, engine::Vector3 normal) {
    PoolController* pool = PoolController::_instance().Get();
    if (!pool) return nullptr;
    engine::GameObject* mark = pool->GetEffect(1);
    if (!mark) return nullptr;
    // GetEffect may hand out a pooled mark that is still inactive.
    mark->SetActive(true);
    mark->transform().SetPosition(point);
    if (auto* recycle = mark->GetComponent<AutoRecycleEffect>()) recycle->PlayEffect(-1, normal);
    return mark;
}

}  // namespace game
