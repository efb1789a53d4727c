/*
 * Static front for scene queries and settings: each call finds the current context's PhysicsWorld
 * and passes its arguments on. No state is kept here, so switching context switches the world that
 * answers.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

static PhysicsWorld& World() {
    return Context::Current().GetSystem<PhysicsWorld>();
}

Vector3 Physics::gravity() {
    return World().gravity();
}
void Physics::SetGravity(Vector3 g) {
    World().SetGravity(g);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // The null hit asks only whether something was met; no hit details are filled in.
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask) {
    Vector3 d = end - start;
    // The segment becomes a ray limited to its own length: from (0, 0, 0) to (3, 0, 4) the limit
    // is 5. Raycast takes the direction at any length, so d is not normalised here.
    return World().Raycast(start, d, nullptr, d.Magnitude(), layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask) {
    Vector3 d = end - start;
    return World().Raycast(start, d, &hit, d.Magnitude(), layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       const std::vector<const GameObject*>& ignore, int layerMask) {
    Vector3 d = end - start;
    // The list is passed by address and belongs to the caller.
    return World().Raycast(start, d, &hit, d.Magnitude(), layerMask, &ignore);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    return World().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) {
    return World().OverlapSphere(center, radius, layerMask);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask) {
    // By default this leaves out the Ignore Raycast layer while OverlapSphere covers every layer,
    // so the two can disagree unless given the same mask.
    return World().CheckSphere(center, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    World().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return World().GetIgnoreLayerCollision(a, b);
}
void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace engine
