/*
 * Leaves a bullet mark on the ground near a randomly chosen point. GetFakePos goes from point to
 * downward ray to HitMarks::Place, and stops without a mark as soon as one step yields nothing.
 */
#include "game/character/weapons/effects/RandomFakeImpact.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"
#include "game/character/weapons/effects/AutoRecycleEffect.h"
#include "game/character/weapons/effects/HitMarks.h"
#include "game/character/weapons/pools/PoolController.h"

namespace game {

void RandomFakeImpact::GetFakePos() {
    if (Pos.empty()) {
        if (!warned_) engine::LogWarning("RandomFakeImpact: no points to place near-miss marks around");
        warned_ = true;
        return;
    }
    engine::Context& ctx = engine::Context::Current();
    // Both ends of the range can be drawn: with 4 points the index is 0 to 3. The empty list has
    // to be ruled out first, as it would give 0 to -1.
    const engine::Ref<engine::GameObject>& point =
        Pos[static_cast<size_t>(ctx.Random().RangeInt(0, static_cast<int>(Pos.size()) - 1))];
    if (!point) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(point->transform().position(), engine::Vector3::down(), hit,
                                  engine::Physics::Infinity, GroundMask))
        return;
    if (!HitMarks::TakesMark(hit.layer)) return;
    // When no mark could be had, bulletMark keeps the previous one.
    if (engine::GameObject* mark = HitMarks::Place(hit.point, hit.normal)) bulletMark = mark;
}

void RegisterRandomFakeImpact(engine::TypeRegistry& reg) {
    reg.Component<RandomFakeImpact>("RandomFakeImpact").Field("Pos", &RandomFakeImpact::Pos);
    reg.Method<&RandomFakeImpact::GetFakePos>("GetFakePos");
}

}  // namespace game
