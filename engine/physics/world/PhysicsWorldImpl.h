#pragma once
// The Bullet back end of the physics world, shared by its source files (never included outside
// engine/physics):
//   PhysicsWorld.cpp   registration, the transform sync and the world's settings
//   PhysicsShapes.cpp  collider shapes and poses
//   PhysicsBodies.cpp  rigid bodies
//   PhysicsQueries.cpp the query trees, rays, casts and overlaps
//   PhysicsCharacter.cpp character-controller sweeps
//   PhysicsContacts.cpp the step: contacts, trigger pairs and their callbacks
//
// Layout: every collider is one btCollisionObject ("entry") with its own shape, posed from its
// Transform. Queries, trigger tests and character sweeps do not go through Bullet's broadphase:
// they walk four trees of entries of our own (solid / trigger, each split into a resting tree
// and a moving one). The resting trees hold colliders without a Rigidbody that have not moved
// lately; they are built top-down once when a scene's colliders arrive and rebuilt only when
// many resting colliders were added, so they stay balanced however the scene was built. The
// moving trees hold characters, colliders under a Rigidbody and recently moved statics, and are
// updated in place as those move. A resting collider that moves goes to the moving tree at once;
// one that stays still for a second goes back.
//
// Sync: the world observes the transform of every collider (TransformObserver); a move adds the
// transform to a list once, and the world reads the moved colliders before each fixed step and
// before a query when the list is not empty. Shape fields (sizes, radii, the trigger flag) are
// compared at each step, and for colliders added in the current frame and characters also
// before the frame's first query.
//
// A Rigidbody is one btRigidBody whose compound shape reuses the shapes of its solid colliders;
// bodies serve only the dynamics and are invisible to queries. Bullet's own world (made when a
// context's first collider or body appears) holds the bodies, and the static and character
// entries only once a body exists, since nothing else needs Bullet's pair finding. A per-world
// overlap filter decides which pairs Bullet may generate contacts for (a non-kinematic body
// against anything solid, by the layer matrix).
//
// Trigger pairs: a pair needs a side that can move (a character or a collider under a body).
// A pair's answer depends only on its two entries (poses, shapes, roles, presence, layers) and
// the layer matrix, so each step keeps last step's pairs between entries that did not change
// and tests again only around the changed ones (pairDirty: marked by the sync when any of
// those differ, by the field scan when the layer does), querying the trees around each. A
// parked vehicle or a closed door inside a large trigger costs nothing until it moves. A new
// layer matrix tests every pair again.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

class CharacterController;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

constexpr int kEntryTag = 1;
constexpr int kBodyTag = 2;
// Touching contacts: Bullet keeps points up to its breaking threshold; only these count.
constexpr float kTouch = 0.005f;
// Tree boxes are this much larger than the shapes, as Bullet's broadphase boxes are.
constexpr float kTreeMargin = 0.02f;
// A collider without a body that stood still this many steps goes back to the resting tree.
constexpr int kRestSteps = 50;

enum class Role { Static, Trigger, Attached, Character };

// The four trees: solid or trigger, resting or moving.
enum Tree { SolidResting = 0, SolidMoving = 1, TriggerResting = 2, TriggerMoving = 3, NoTree = -1 };

struct Body;

struct Entry {
    Collider* collider = nullptr;
    // The collider's own fields as last read, to notice edits without re-describing the shape
    // ([10]: the object's layer). Next to `collider`: the step reads both for every entry.
    std::array<float, 12> raw{};
    Transform* transform = nullptr;
    Ref<Collider> ref;
    size_t index = 0;  // in the world's live list
    uint64_t serial = 0;
    Role role = Role::Static;
    Body* owner = nullptr;
    bool valid = false;      // has a usable shape
    bool inWorld = false;    // present: in a tree, seen by queries and triggers
    bool inBullet = false;   // in Bullet's world (for rigid-body contacts)
    bool dead = false;       // removed; freed at the next step
    bool fresh = true;       // added since the last step
    bool roleStale = false;  // moved since its role was last checked
    bool pairDirty = false;  // in the world's pairDirty list
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<const void> sharedData;  // keeps a shared shape's data alive
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::vector<float> heightData;                          // inline heights, copied
    std::shared_ptr<const std::vector<float>> heightAsset;  // or the content's shared array
    const float* heights = nullptr;                         // whichever of the two is in use
    btCollisionObject object;
    std::array<float, 8> params{};  // shape parameters the shape was built from
    const void* dataKey = nullptr;  // terrain or mesh data it was built from
    size_t dataSize = 0;
    uint32_t dataVersion = 0;
    Vector3 pos;
    Quaternion rot;
    bool posed = false;
    // Tree membership.
    Tree tree = NoTree;
    btDbvtNode* leaf = nullptr;
    int restSteps = kRestSteps;  // steps since a body-less collider last moved
    bool restless = false;       // in the restless list
    // Relative pose inside its owner's compound when it was last built.
    btTransform childLocal;
    // Character sweep shape (capsule of the controller's radius).
    std::unique_ptr<btCapsuleShape> sweepShape;
    float sweepRadius = -1, sweepHeight = -1;
};

struct Body {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Entry*> children;
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool collides = true;
    float mass = -1;
    Vector3 writtenPos;  // the transform pose last written by or read into the body
    Quaternion writtenRot;
    Vector3 preStepVelocity;
};

struct PairKey {
    uint64_t a, b;
    auto operator<=>(const PairKey&) const = default;
};

struct TriggerPair {
    PairKey key;
    Ref<Collider> trigger, other;
};

// A contact callback to deliver at the end of the step.
struct PendingEvent {
    enum Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit } kind;
    Ref<Collider> self, other;
    Collision collision;  // for CollisionEnter, as seen by `self`
};

// Bullet's collision world, made on first need.
struct Sim {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// A ray (from + (to - from) t, t up to maxFraction) against a height-field entry, hit from
// above only; the nearest t and the surface normal.
bool TerrainRaycast(const Entry& e, const btVector3& from, const btVector3& to, float maxFraction,
                    float* fraction, btVector3* normal);
// Whether a sphere touches an entry (within kTouch): 1 or 0, or -1 for shapes left to Bullet.
int SphereTouches(const btVector3& center, float radius, const Entry& e);

// Filters for queries: the layer mask, triggers, an ignore list.
struct QueryFilter {
    int mask = -1;
    const std::vector<const GameObject*>* ignore = nullptr;
    bool Accept(const Entry* e) const;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl final : TransformObserver {
    using Entry = physics_detail::Entry;
    using Body = physics_detail::Body;
    using Role = physics_detail::Role;
    using PairKey = physics_detail::PairKey;
    using TriggerPair = physics_detail::TriggerPair;

    std::unique_ptr<physics_detail::Sim> sim;
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    std::vector<std::unique_ptr<Entry>> entries;    // live entries, in no particular order
    std::vector<std::unique_ptr<Entry>> graveyard;  // removed since the last step
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // kept until compounds rebuild
    std::array<uint32_t, 32> ignoreMatrix{};
    std::array<std::string, 32> layerNames{};
    Vector3 gravity{0, -9.81f, 0};
    int steps = 0;
    bool shuttingDown = false;
    // Static and character entries join Bullet's world once a body has existed.
    bool bulletContacts = false;

    // --- Sync ---
    std::unordered_map<Transform*, std::vector<Entry*>> watched;
    std::vector<Transform*> moved;
    std::vector<Entry*> freshEntries;  // added since the last step
    size_t freshChecked = 0;           // freshEntries read before a query so far
    std::vector<Entry*> roleCheck;     // moved without a role check since the last step
    std::vector<Entry*> restless;      // body-less colliders in a moving tree
    // Entries whose pose, shape, role, presence or layer changed since the last trigger-pair
    // search; a pair of two entries not listed keeps last step's answer.
    std::vector<Entry*> pairDirty;
    bool allPairsDirty = true;      // the layer matrix changed: every pair is tested again
    uint64_t layerVersionSeen = 0;  // GameObject::LayerVersion at the last step's field scan

    // --- Trees ---
    std::array<btDbvt, 4> trees;
    std::array<int, 4> insertsSinceBuild{};
    std::vector<const btDbvtNode*> stack;  // traversal scratch

    // --- Pairs ---
    std::vector<TriggerPair> triggerPairs;                   // sorted by key
    std::vector<PairKey> touching;                           // sorted
    std::vector<uint64_t> dropped;                           // serials whose pairs end without an exit
    std::vector<Ref<Component>> deliverScratch;              // contact callback targets, reused each step
    std::vector<Entry*> moverScratch;                        // trigger pair search: colliders that can move
    std::vector<Entry*> triggerScratch;                      // and the triggers near one body
    std::vector<physics_detail::PendingEvent> eventScratch;  // the step's callbacks
    std::vector<TriggerPair> pairScratch;                    // this step's trigger pairs, being built
    std::vector<TriggerPair> foundScratch;                   // pairs found around changed colliders

    Impl();
    ~Impl();

    void TransformChanged(Transform& t) override { moved.push_back(&t); }

    physics_detail::Sim& Bullet();
    static Entry* EntryOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == physics_detail::kEntryTag ? static_cast<Entry*>(o->getUserPointer())
                                                                   : nullptr;
    }
    static Body* BodyOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == physics_detail::kBodyTag ? static_cast<Body*>(o->getUserPointer())
                                                                  : nullptr;
    }
    static Entry* EntryOf(const Collider* c) { return c ? c->entry_ : nullptr; }
    bool LayersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (ignoreMatrix[a] & (1u << b)) == 0;
    }
    static int LayerOf(const Entry& e) { return e.collider->gameObject().layer(); }
    static int LayerOf(const Body& b) { return b.rb->gameObject().layer(); }
    bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const;
    static bool IsMoving(const Entry& e) { return e.owner != nullptr || e.role == Role::Character; }

    // --- Shapes (PhysicsShapes.cpp) ---
    Role RoleOf(Entry& e, Body** owner);
    Body* FindBody(Rigidbody* rb);
    void Describe(Entry& e, std::array<float, 8>& p, Vector3& pos, Quaternion& rot);
    const void* DataKey(Entry& e, size_t* size, uint32_t* version);
    void BuildShape(Entry& e, const std::array<float, 8>& p);
    void ApplyFlags(Entry& e);
    // Reads the collider's own fields (the layer too unless `readLayer` is false); true when
    // they differ from what was last read.
    bool RawChanged(Entry& e, bool readLayer = true);

    // --- Sync (PhysicsWorld.cpp) ---
    bool WantsWorld(const Entry& e) const;
    void UpdateMembership(Entry& e);
    void UpdateBullet(Entry& e);
    // Reads the collider's transform and shape parameters; true when anything changed.
    bool SyncEntry(Entry& e, bool checkRole);
    void SyncMoved(bool checkRole);
    void SyncForQuery();
    void SyncAll();
    void DropPairs(uint64_t serial) { dropped.push_back(serial); }
    void MarkPairDirty(Entry& e) {
        if (e.pairDirty) return;
        e.pairDirty = true;
        pairDirty.push_back(&e);
    }
    void PurgeDropped();
    // Drops removed entries from every list that may name them, then frees them.
    void ForgetDead();
    void Watch(Entry& e);
    void Unwatch(Entry& e);

    // --- Trees (PhysicsQueries.cpp) ---
    void PlaceInTree(Entry& e, bool movedNow);
    void LeaveTree(Entry& e);
    void PrepareTrees();
    void SettleRestless();
    btDbvtVolume VolumeOf(const Entry& e) const;
    template <class Fn>
    void ForEachInBox(int tree, const btVector3& lo, const btVector3& hi, Fn&& fn);
    float ClampLength(Vector3 origin, float maxDistance);

    // --- Bodies (PhysicsBodies.cpp) ---
    static bool NearlySame(const btTransform& a, const btTransform& b);
    btTransform BodyFrame(const Body& b) const;
    void RebuildBody(Body& b);
    void SyncBodyParameters(Body& b, float dt);
    void ReadBackBody(Body& b, float dt);
    void ResyncBelow(Transform& root);

    // --- Queries (PhysicsQueries.cpp) ---
    struct RayHitRecord {
        Entry* entry;
        float fraction;
        btVector3 normal;
    };
    struct RayCallback;
    struct SweepCallback;
    void RayQuery(Vector3 origin, Vector3 direction, float maxDistance, RayCallback& cb);
    void SweepQuery(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    SweepCallback& cb);
    // Solid entries passing `accept` that touch the probe object (only the first if firstOnly).
    template <class Accept>
    void Touching(btCollisionObject& probe, Accept&& accept, std::vector<Entry*>& out, bool firstOnly);
    bool Overlaps(btCollisionObject& probe, Entry& e);
    static void FillHit(RaycastHit& hit, Entry& e, Vector3 point, Vector3 normal, float distance);

    // --- Character (PhysicsCharacter.cpp) ---
    int MoveCharacter(CharacterController& cc, Vector3 delta, float dt);

    // --- Step (PhysicsContacts.cpp) ---
    void Step(float dt);
};

namespace physics_detail {

// Collects the entries a contact test finds touching `self`.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<Entry*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > kTouch) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Entry* e = PhysicsWorld::Impl::EntryOf(other))
            if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        return 0;
    }
};

}  // namespace physics_detail

// Collects a convex sweep's hits: the nearest blocking one, or every one.
struct PhysicsWorld::Impl::SweepCallback : btCollisionWorld::ConvexResultCallback {
    physics_detail::QueryFilter filter;
    const Entry* self = nullptr;
    const Transform* selfRoot = nullptr;  // the mover's hierarchy is passed through
    int selfLayer = -1;
    const Impl* impl = nullptr;
    btVector3 dir;
    bool all = false;
    struct Rec {
        Entry* entry;
        float fraction;
        btVector3 normal, point;
    };
    std::vector<Rec> hits;
    bool Wants(const Entry* e) const {
        if (!e || e == self || !filter.Accept(e)) return false;
        if (selfRoot && e->collider->transform().IsChildOf(*selfRoot)) return false;
        if (selfLayer >= 0 && !impl->LayersCollide(selfLayer, LayerOf(*e))) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Entry* e = EntryOf(r.m_hitCollisionObject);
        if (!e) return m_closestHitFraction;
        if (!all) {
            // Surfaces the motion leaves or slides along do not block it.
            if (n.dot(dir) >= -1e-3f) return m_closestHitFraction;
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                hits.assign(1, {e, r.m_hitFraction, n, r.m_hitPointLocal});
            }
            return m_closestHitFraction;
        }
        for (auto& h : hits)
            if (h.entry == e) {
                if (r.m_hitFraction < h.fraction) h = {e, r.m_hitFraction, n, r.m_hitPointLocal};
                return m_closestHitFraction;
            }
        hits.push_back({e, r.m_hitFraction, n, r.m_hitPointLocal});
        return m_closestHitFraction;
    }
};

template <class Fn>
void PhysicsWorld::Impl::ForEachInBox(int tree, const btVector3& lo, const btVector3& hi, Fn&& fn) {
    const btDbvtNode* root = trees[tree].m_root;
    if (!root) return;
    // The shared stack is used above its current top, so a walk inside a walk is safe.
    size_t base = stack.size();
    stack.push_back(root);
    while (stack.size() > base) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        const btVector3& mi = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        if (mi.x() > hi.x() || mx.x() < lo.x() || mi.y() > hi.y() || mx.y() < lo.y() || mi.z() > hi.z() ||
            mx.z() < lo.z())
            continue;
        if (n->isleaf()) {
            fn(static_cast<Entry*>(n->data));
        } else {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        }
    }
}

template <class Accept>
void PhysicsWorld::Impl::Touching(btCollisionObject& probe, Accept&& accept, std::vector<Entry*>& out,
                                  bool firstOnly) {
    PrepareTrees();
    btVector3 lo, hi;
    const btCollisionShape* shape = probe.getCollisionShape();
    shape->getAabb(probe.getWorldTransform(), lo, hi);
    bool sphere = shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    float radius = sphere ? static_cast<const btSphereShape*>(shape)->getRadius() : 0.0f;
    const btVector3& center = probe.getWorldTransform().getOrigin();
    for (int t : {physics_detail::SolidResting, physics_detail::SolidMoving})
        ForEachInBox(t, lo, hi, [&](Entry* e) {
            if ((firstOnly && !out.empty()) || !accept(e)) return;
            int quick = sphere ? physics_detail::SphereTouches(center, radius, *e) : -1;
            if (quick == 1 || (quick < 0 && Overlaps(probe, *e))) out.push_back(e);
        });
}

}  // namespace engine
