/*
 * Turns the first hard collision into a single lasting change of the object, with the collided
 * flag shared between calls as the latch. The flag is set before either branch runs.
 */
#include "game/flow/props/collidePhysics.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void collidePhysics::Start() {
    myTransf = &transform();
}

void collidePhysics::OnCollisionEnter(const engine::Collision& collision) {
    // The comparison includes 1.0, so a hit at exactly that speed is ignored and does not use up
    // the one reaction.
    if (collided || collision.relativeVelocity.Magnitude() <= 1.0f) return;
    collided = true;
    if (thisIsHedgeHigh) {
        auto& ctx = engine::Context::Current();
        // Falls back to the component's own transform when a collision arrives before Start has
        // filled myTransf.
        engine::Transform& t = myTransf ? *myTransf : transform();
        ctx.Instantiate(HedgeHighpBrokPref, t.position(), t.rotation());
        ctx.Destroy(gameObject());
        return;
    }
    // A body that is already present is kept as it is, with no second one added.
    if (!GetComponent<engine::Rigidbody>()) gameObject().AddComponent<engine::Rigidbody>();
}

void RegistercollidePhysics(engine::TypeRegistry& reg) {
    reg.Component<collidePhysics>("collidePhysics")
        .Field("thisIsHedgeHigh", &collidePhysics::thisIsHedgeHigh)
        .Field("HedgeHighpBrokPref", &collidePhysics::HedgeHighpBrokPref);
}

}  // namespace game
