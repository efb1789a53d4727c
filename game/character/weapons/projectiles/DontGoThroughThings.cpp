/*
 * Compares the body's position with the one stored at the previous physics step and casts a ray
 * over the gap when the move was long. Awake prepares the thresholds and the first stored
 * position, so it must run before FixedUpdate. Without a Rigidbody, FixedUpdate does nothing.
 */
#include "game/character/weapons/projectiles/DontGoThroughThings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void DontGoThroughThings::Awake() {
    myRigidbody = GetComponent<engine::Rigidbody>();
    previousPosition = myRigidbody ? myRigidbody->position() : transform().position();
    // Without a collider the extent stays 0, so every step with movement casts a ray.
    if (auto* collider = GetComponent<engine::Collider>()) {
        engine::Vector3 e = collider->bounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // With half-extents 0.5, 0.8 and 1 and skinWidth 0.1, minimumExtent is 0.5, partialExtent 0.45
    // and sqrMinimumExtent 0.25.
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void DontGoThroughThings::FixedUpdate() {
    if (!myRigidbody) return;
    engine::Vector3 movement = myRigidbody->position() - previousPosition;
    float sqr = movement.SqrMagnitude();
    // Comparing squares avoids a root on short moves, and passing this test means length is above
    // zero for the division below.
    if (sqr > sqrMinimumExtent) {
        float length = std::sqrt(sqr);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(previousPosition, movement, hit, length, layerMask))
            myRigidbody->MovePosition(hit.point - (movement / length) * partialExtent);
    }
    previousPosition = myRigidbody->position();
}

void RegisterDontGoThroughThings(engine::TypeRegistry& reg) {
    reg.Component<DontGoThroughThings>("DontGoThroughThings")
        .Field("layerMask", &DontGoThroughThings::layerMask)
        .Field("skinWidth", &DontGoThroughThings::skinWidth);
}

}  // namespace game
