/*
 * Publishes the plane through its singleton slot and takes its flight line from the network,
 * storing both ends or neither.
 */
#include "game/flow/Plane.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void Plane::Awake() {
    Instance() = this;
    engine::Context& ctx = engine::Context::Current();
    // The waiting room's plane flies in the match scene.
    if (ctx.ActiveScene().name == "WaitScene") ctx.DontDestroyOnLoad(gameObject());
}

void Plane::SetFlyPointa(engine::Vector3 _left, engine::Vector3 _right) {
    // Both points are tested before either is stored, so a refused call can't leave one new end
    // paired with an old one.
    if (!_left.IsFinite() || !_right.IsFinite()) {
        engine::LogWarning("Plane.SetFlyPointa: refused a flight line that is not finite");
        return;
    }
    left = _left;
    right = _right;
}

void RegisterPlane(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<Plane>("Plane");
    reg.Remote<&Plane::SetFlyPointa>("SetFlyPointa", ReceivePolicy::MasterOnly);
}

}  // namespace game
