#pragma once
// Physics: the engine's rigid-body world, colliders, triggers, the character-controller body
// and scene queries, on Bullet (which no header of this module exposes).
//
// Choices, and why:
// - One PhysicsWorld per context (an engine::System), stepped once after every FixedUpdate
//   with the fixed step; no Bullet global or global callback is used, so contexts never share
//   mutable state. Static collision shapes are per context (cheap next to the world itself).
// - Poses: every collider follows its Transform; the world observes the transforms of its
//   colliders and reads the ones that moved (directly or through a parent) before each step and
//   before a query, so game code never has to sync and a move shows in the next query of the
//   same frame. Edits of a collider's own fields (size, radius, centre) show from the next step
//   (or Physics::SyncTransforms), those of a collider added since the last query in the next
//   query; a collider made a trigger, or a character with detectCollisions switched off, leaves
//   queries at once.
// - Static colliders (no Rigidbody) that rest are queried through a tree built once when they
//   arrive (a scene's load) and rebuilt only after many more were added; moving colliders sit
//   in a tree of their own, so queries cost little with thousands of either.
// - Queries (Raycast, RaycastAll, Linecast, SphereCast, OverlapSphere, CheckSphere) take a
//   layer mask, default DefaultRaycastLayers (every layer but 2, "Ignore Raycast"), ignore
//   triggers, and never report a collider that contains the query's origin (a ray that starts
//   inside a box does not hit that box; a cast sphere that starts overlapping one skips it).
//   Terrains and meshes are one-sided: they are hit from the side their triangles face.
// - Triggers: trigger pairs are recomputed every step from the current poses (around each
//   collider that can move, so resting triggers cost nothing until approached), so a trigger
//   that moves or is scaled reports enters and exits like any other. As in common engines a
//   pair needs a moving side (a collider under a Rigidbody, kinematic or not, or a character
//   controller); two static colliders never report. OnTriggerEnter the step a pair starts,
//   OnTriggerStay each later step, OnTriggerExit the step it ends. A pair whose collider is
//   disabled, deactivated or destroyed is dropped with no exit, and a collider that appears
//   inside a trigger enters at the next step. Contacts of a non-kinematic Rigidbody give
//   OnCollisionEnter once per new touching pair. Callbacks go to every component of both
//   objects (and of the body's object when the collider is below it), enabled or not, as
//   engines send them, in a deterministic order (by collider creation).
// - Layers: 32, named per context (LayerMask); the layer collision matrix
//   (IgnoreLayerCollision) filters contacts, trigger pairs and character sweeps, not queries.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class GameObject;
class Transform;
class Rigidbody;
class TypeRegistry;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    // The collider's object, its tag and layer.
    Ref<GameObject> gameObject;
    std::string tag;
    int layer = 0;
    Ref<Rigidbody> rigidbody;
    // The body's transform when the collider belongs to a Rigidbody, else the collider's own.
    Ref<Transform> transform;
    // The top of the collider's hierarchy.
    Ref<Transform> root;
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // pointing from the other collider towards this one
    float separation = 0;
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    Ref<Rigidbody> rigidbody;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

struct Physics {
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void SetGravity(Vector3 g);

    // Closest solid hit along `direction` (normalised here) within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    // True when the segment from start to end meets a solid collider.
    static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers);
    // The same, passing through the colliders of the listed objects (and their children).
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                         const std::vector<const GameObject*>& ignore, int layerMask = DefaultRaycastLayers);
    // A sphere of `radius` swept from origin along direction; hit.point lies on the surface hit.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Pushes every Transform pose into the world now (queries and steps do it themselves).
    static void SyncTransforms();
};

// Registers the physics component types and their configurable fields.
void RegisterPhysics(TypeRegistry& registry);

}  // namespace engine
