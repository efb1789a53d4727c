#pragma once
// PoolController: the hit-mark pools of a match scene by type: 0 melee marks, 1 bullet marks,
// 2 bullet shells.
//
// GetEffect hands out the oldest pooled mark (not yet activated) or, with the pool empty, a new
// copy of the type's template made a child of this object; the caller activates, places and
// plays it. The marks carry AutoRecycleEffect, which gives them back 3 s after each
// activation, so at a steady rate of fire a pool stops growing once it holds three seconds of
// marks, and it never shrinks.
//
// A type outside 0-2 keeps the template and pool of the previous request (`curEffect`,
// `curPool`). Before any valid request there is neither: such a request hands out nothing and
// is logged, and a recycle of that kind only deactivates the object.
#include <deque>

#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class PoolController : public engine::Component {
  public:
    using Pool = std::deque<engine::Ref<engine::GameObject>>;
    static engine::Ref<PoolController>& _instance() { return engine::InstanceSlot<PoolController>(); }

    engine::Template meleeMarkObj;  // type 0
    Pool meleeMarkPool;
    engine::Template bulletMarkObj;  // type 1
    Pool bulletMarkPool;
    engine::Template bulletShell;  // type 2
    Pool bulletShellPool;
    engine::Template curEffect;  // template of the latest valid request
    Pool* curPool = &noPool_;    // pool of the latest valid request (an empty one before any)
    engine::Ref<engine::GameObject> returnEffect;  // what the latest request handed out

    void Awake() override;
    void Start() override;

    // A mark of that type (see the header comment); null when none can be had.
    engine::GameObject* GetEffect(int EffectType);
    // Puts the object at the end of its type's pool and deactivates it.
    void RecycleEffect(int EffectType, engine::GameObject& EffectObj);

  private:
    void Select(int EffectType);
    Pool noPool_;
};

// Registers PoolController's configurable fields and the methods called on it by name.
void RegisterPoolController(engine::TypeRegistry& registry);

}  // namespace game
