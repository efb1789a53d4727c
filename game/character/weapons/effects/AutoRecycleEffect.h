#pragma once
// AutoRecycleEffect: on the bullet-mark and melee-mark templates of PoolController. 3 s after
// each activation ("SetEffectOff") the mark goes back to the pool of its `effectType`
// (0 melee mark, 1 bullet mark). PlayEffect orients a bullet mark along the hit normal or
// swings a melee mark (a turn of `markTr` and an optional spark removed after 1 s).
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AutoRecycleEffect : public engine::Component {
  public:
    int effectType = 0;                            // 0 melee mark, 1 bullet mark; also the pool it returns to
    int swingType = 0;                             // the latest swing argument
    engine::Ref<engine::Transform> markTr;         // the part a melee swing turns
    engine::Template sparkEffect;                  // spark shown with a melee mark (optional)
    engine::Ref<engine::GameObject> createEffect;  // the latest spark
    engine::Vector3 rotaEuler{};                   // not used

    static constexpr float Lifetime = 3.0f;   // seconds a mark stays out
    static constexpr float SparkLife = 1.0f;  // seconds a spark lives

    void OnEnable() override;
    // Back to the pool (the scene's PoolController); deactivated when there is none.
    void SetEffectOff();
    // Type 1: turns the mark to look along `rota` (the hit normal); type 0: SwingEffect.
    void PlayEffect(int SwingType, engine::Vector3 rota);
    void SwingEffect(int SwingType);
    static float ResetEulerAngles(float EulerX);
};

// Registers AutoRecycleEffect's configurable fields and the methods called on it by name.
void RegisterAutoRecycleEffect(engine::TypeRegistry& registry);

}  // namespace game
