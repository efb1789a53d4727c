#pragma once
// HitMarks: the bullet mark a shot or a near miss leaves, shared by the character's shot and
// RandomFakeImpact: layers 9, 13 and 14 take no mark; a mark comes from the scene's
// PoolController (type 1), is activated, moved to the hit point and turned along the normal.
#include "engine/core/base/Math.h"

namespace engine {
class GameObject;
}

namespace game {

struct HitMarks {
    static bool TakesMark(int layer) { return layer != 9 && layer != 13 && layer != 14; }
    // The placed mark; null when the scene has no PoolController or no mark to give.
    static engine::GameObject* Place(engine::Vector3 point, engine::Vector3 normal);
};

}  // namespace game
