/*
 * Compares the name of whatever enters the trigger with one fixed string and logs a match, keeping
 * no state.
 */
#include "game/flow/props/CollisionDetector.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace game {

void CollisionDetector::OnTriggerEnter(engine::Collider& other) {
    // The match is exact and case-sensitive, so "Jerrycan" logs nothing.
    if (other.gameObject().name() == "jerrycan") engine::LogInfo("JERRy");
}

void RegisterCollisionDetector(engine::TypeRegistry& reg) {
    reg.Component<CollisionDetector>("CollisionDetector");
}

}  // namespace game
