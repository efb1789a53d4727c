#pragma once
// FXPoolManager: the blood-spray pool, one shared list of inactive effect objects on its own
// object ("FXPoolManager"), made on first use and gone with its scene (the next request makes
// a new one).
//
// FXInstantiate hands out the oldest pooled object whatever template it was made from (every
// caller passes a blood spray and then places and turns what it gets); with the pool empty it
// makes a copy of the asked template at the origin. The served objects carry FXDisable, which
// gives them back 1 s after each activation, so the pool grows only while more sprays are in
// the air than ever before and never shrinks. Pooled objects that something else destroyed are
// skipped.
#include <deque>

#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class FXPoolManager : public engine::Component {
  public:
    static engine::Ref<FXPoolManager>& instance() { return engine::InstanceSlot<FXPoolManager>(); }
    // The pool, created with its object when there is none.
    static FXPoolManager& GetInstance();

    std::deque<engine::Ref<engine::GameObject>> pools;  // inactive effects, oldest first
    float temp = 0;                                     // not used

    void Awake() override;
    // An active effect object: the oldest pooled one, else a new copy of `name`; null only when
    // the template is unknown.
    engine::GameObject* FXInstantiate(const engine::Template& name);
    // Deactivates the object and puts it at the end of the pool.
    void Disable(engine::GameObject& name);
};

// Registers FXPoolManager's configurable fields and the methods called on it by name.
void RegisterFXPoolManager(engine::TypeRegistry& registry);

}  // namespace game
