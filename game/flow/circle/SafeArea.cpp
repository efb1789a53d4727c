/*
 * Publishes the safe area as the shared instance and measures its radius afresh from two world
 * points on each call.
 */
#include "game/flow/circle/SafeArea.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void SafeArea::Awake() {
    Instance() = this;
}

float SafeArea::SafeAreaRadiusSqr() const {
    if (!centerPoint || !edgePoint) return 0.0f;
    // Skips the square root: points 3 m apart on x and 4 m on z give 25, where SafeAreaRadius
    // gives 5.
    return (centerPoint->position() - edgePoint->position()).SqrMagnitude();
}

float SafeArea::SafeAreaRadius() const {
    if (!centerPoint || !edgePoint) return 0.0f;
    return engine::Vector3::Distance(centerPoint->position(), edgePoint->position());
}

void RegisterSafeArea(engine::TypeRegistry& reg) {
    reg.Component<SafeArea>("SafeArea")
        .Field("centerPoint", &SafeArea::centerPoint)
        .Field("edgePoint", &SafeArea::edgePoint);
}

}  // namespace game
