/*
 * Drives an object's rotation from a damped spring: Update writes a random kick into the spring on
 * a mouse press, and FixedUpdate steps the spring and turns the object toward it.
 */
#include "game/character/weapons/firing/Recoil.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"

namespace game {

void Recoil::Awake() {
    // The spring copies both numbers, so changing the fields after this has no effect on it.
    recoilTarget.emplace(damp, frequence);
}

void Recoil::Update() {
    if (!recoilTarget || !engine::Input::GetMouseButtonDown(0)) return;
    engine::RandomGenerator& random = engine::Context::Current().Random();
    float a = static_cast<float>(random.RangeInt(-20, -1));
    float b = static_cast<float>(random.RangeInt(-3, 2));
    // Replaces the angles instead of adding to them, so quick clicks do not pile up; the spring's
    // velocity is kept.
    recoilTarget->value = {a, b, 0};
}

void Recoil::FixedUpdate() {
    if (!recoilTarget) return;
    recoilTarget->Update(engine::Context::Current().Time().fixedDeltaTime, engine::Vector3::zero());
    transform().SetRotation(engine::Quaternion::Lerp(transform().rotation(),
                                                     engine::Quaternion::Euler(recoilTarget->value), 0.75f));
}

void RegisterRecoil(engine::TypeRegistry& reg) {
    reg.Component<Recoil>("Recoil").Field("damp", &Recoil::damp).Field("frequence", &Recoil::frequence);
}

}  // namespace game
