// The Bullet back end of the physics world. Everything that touches Bullet lives in this file.
//
// Layout: every collider is one btCollisionObject ("entry") with its own shape, posed from its
// Transform; entries serve queries, trigger tests and character sweeps. A Rigidbody is one
// btRigidBody whose compound shape reuses the shapes of its solid colliders; bodies serve only
// the dynamics and are invisible to queries. A per-world overlap filter decides which pairs
// Bullet may generate contacts for (a non-kinematic body against anything solid, by the layer
// matrix); trigger overlaps are computed by this file each step, not by Bullet's pair cache.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace engine {

namespace {

btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Stored as the Bullet user index to say whether the user pointer leads to an Entry or a Body. A
// temporary probe object keeps Bullet's default index of -1, so EntryOf and BodyOf both return
// null for it.
constexpr int kEntryTag = 1;
constexpr int kBodyTag = 2;
// Touching contacts: Bullet keeps points up to its breaking threshold; only these count.
constexpr float kTouch = 0.005f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

namespace physics_detail {

// How a collider takes part in the simulation, as decided by RoleOf. Bodies meet Static and
// Character entries directly, but an Attached entry is met through the compound of its owner, and
// Trigger overlaps are worked out in FixedStep.
enum class Role { Static, Trigger, Attached, Character };

struct Body;

// Held by unique_ptr because its address is shared: the collider's entry_, the Bullet user
// pointer, the awake list and a body's children all point at it, so an Entry must not move while
// it is registered.
struct Entry {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint64_t serial = 0;
    Role role = Role::Static;
    Body* owner = nullptr;
    bool valid = false;    // has a usable shape
    bool inWorld = false;  // its object is in the Bullet world
    // Mesh and terrain shapes keep raw pointers into meshData, meshVertices, meshIndices and
    // heightData, so those buffers must not be resized or replaced while the shape is in use.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::vector<float> heightData;
    btCollisionObject object;
    // The meaning depends on the shape and is set by Describe: a box stores half extents in slots
    // 0 to 2, a capsule its radius, full height and axis. Unused slots are 0 so that whole arrays
    // can be compared.
    std::array<float, 8> params{};  // shape parameters the shape was built from
    const void* dataKey = nullptr;  // terrain or mesh data it was built from
    size_t dataSize = 0;
    Vector3 pos;
    Quaternion rot;
    bool posed = false;
    // Fixed steps since the pose or shape last changed; settled entries skip query syncs.
    int stillSteps = 0;
    // Relative pose inside its owner's compound when it was last built.
    btTransform childLocal;
    // Character sweep shape (capsule of the controller's radius).
    std::unique_ptr<btCapsuleShape> sweepShape;
    float sweepRadius = -1, sweepHeight = -1;
};

// Also reached through raw pointers (the Rigidbody's body_, the entries' owner, the Bullet user
// pointer), so it stays at one address until RemoveBody. The compound only borrows the child
// shapes; the entries own them.
struct Body {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // Filled in the same order as the compound's child shapes, which lets FixedStep turn a
    // contact's child index into an entry.
    std::vector<Entry*> children;
    // Set when a child is added, removed, reshaped or moved within the body; the next FixedStep
    // then calls RebuildBody.
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool collides = true;
    float mass = -1;
    Vector3 writtenPos;  // the transform pose last written by or read into the body
    Quaternion writtenRot;
    // Velocity just before Bullet resolves contacts. Collision events take their relative velocity
    // from here, because the solver has already changed the body's own velocity by the time they
    // are built.
    Vector3 preStepVelocity;
};

}  // namespace physics_detail

using physics_detail::Body;
using physics_detail::Entry;
using physics_detail::Role;

struct PhysicsWorld::Impl {
    // Member order matters: world refers to the four objects above it, so it is declared after
    // them and destroyed before them. entries and bodies come later still and are gone before
    // world is destroyed.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Once installed in the pair cache, this replaces Bullet's own test of group and mask bits, so
    // PairAllowed alone decides which pairs exist.
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Entry>> entries;  // registration order
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // kept until compounds rebuild
    // Bit 9 of ignoreMatrix[8] set means that layer 8 ignores layer 9. All zero, the initial
    // state, lets every layer collide with every other.
    std::array<uint32_t, 32> ignoreMatrix{};
    std::array<std::string, 32> layerNames{};
    Vector3 gravity{0, -9.81f, 0};
    int steps = 0;
    bool shuttingDown = false;

    // The defaulted comparison orders keys by a, then b, as std::map and std::set need. Contact
    // pairs put the lower serial in a; a trigger paired with a solid collider puts the trigger
    // there.
    struct PairKey {
        uint64_t a, b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct TriggerPair {
        Ref<Collider> trigger, other;
    };
    std::map<PairKey, TriggerPair> triggerPairs;
    // Solid pairs that touched in the last step. A pair listed here raises no further
    // OnCollisionEnter until it has left the set.
    std::set<PairKey> touching;

    Impl() {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        // Entries keep their own AABBs current (SyncEntry); only bodies need Bullet's pass.
        world.setForceUpdateAllAabbs(false);
        layerNames[0] = "Default";
        layerNames[1] = "TransparentFX";
        layerNames[2] = "Ignore Raycast";
        layerNames[4] = "Water";
        layerNames[5] = "UI";
    }

    ~Impl() {
        // entries and bodies are declared after world and so destroyed before it. The world must
        // let go of them here, or it would be left with pointers to dead objects.
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& e : entries)
            if (e->inWorld) world.removeCollisionObject(&e->object);
    }

    static Entry* EntryOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == kEntryTag ? static_cast<Entry*>(o->getUserPointer()) : nullptr;
    }
    static Body* BodyOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == kBodyTag ? static_cast<Body*>(o->getUserPointer()) : nullptr;
    }

    bool LayersCollide(int a, int b) const {
        // A layer outside 0 to 31 has no row in the matrix and collides with everything. Testing
        // it first also keeps the shift below within 32 bits.
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (ignoreMatrix[a] & (1u << b)) == 0;
    }

    static int LayerOf(const Entry& e) { return e.collider->gameObject().layer(); }
    static int LayerOf(const Body& b) { return b.rb->gameObject().layer(); }

    // Contacts Bullet may compute: a non-kinematic body against a static collider, a character
    // capsule or another body; nothing else (triggers and queries are handled apart).
    bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
        Body* b0 = BodyOf(o0);
        Body* b1 = BodyOf(o1);
        if (!b0 && !b1) return false;
        if ((b0 && (!b0->collides || b0->children.empty())) ||
            (b1 && (!b1->collides || b1->children.empty())))
            return false;
        if (b0 && b1) {
            if (b0->kinematic && b1->kinematic) return false;
            return LayersCollide(LayerOf(*b0), LayerOf(*b1));
        }
        Body* b = b0 ? b0 : b1;
        Entry* e = EntryOf(b0 ? o1 : o0);
        if (!e || b->kinematic) return false;
        // Attached colliders are left out because their shape is already part of a body's
        // compound; letting them through would make a body hit its own colliders.
        if (e->role != Role::Static && e->role != Role::Character) return false;
        return LayersCollide(LayerOf(*b), LayerOf(*e));
    }

    // --- Shapes and poses -------------------------------------------------------------------------

    Role RoleOf(Entry& e, Body** owner) {
        *owner = nullptr;
        Collider& c = *e.collider;
        // A character is settled first and gets no owner, even when it has a Rigidbody. A trigger
        // keeps its owner, which tells the trigger pass that it can move and which body it belongs
        // to.
        if (c.shape() == ColliderShape::Character) return Role::Character;
        if (Rigidbody* rb = c.attachedRigidbody()) *owner = FindBody(rb);
        if (c.isTrigger) return Role::Trigger;
        return *owner ? Role::Attached : Role::Static;
    }

    // Returns null for a Rigidbody that has not been added yet, so its solid colliders start as
    // Static; AddBody syncs them again with the role check on once the body exists.
    Body* FindBody(Rigidbody* rb) {
        for (auto& b : bodies)
            if (b->rb == rb) return b.get();
        return nullptr;
    }

    // Shape parameters after the transform's scale, and the world pose of the shape.
    void Describe(Entry& e, std::array<float, 8>& p, Vector3& pos, Quaternion& rot) {
        Collider& c = *e.collider;
        const Transform& t = c.transform();
        Vector3 tp = t.position();
        Quaternion tr = t.rotation();
        // Sizes take the absolute scale, while the offset below takes the signed one: with
        // center.x = 1 and scale.x = -2 the shape moves to -2, on the mirrored side, and keeps a
        // positive size.
        Vector3 s = Abs(t.lossyScale());
        p.fill(0);
        auto offset = [&](Vector3 center) { return tp + tr * Vector3::Scale(center, t.lossyScale()); };
        switch (c.shape()) {
            case ColliderShape::Box: {
                auto& b = static_cast<BoxCollider&>(c);
                Vector3 half = Vector3::Scale(Abs(b.size), s) * 0.5f;
                p = {half.x, half.y, half.z};
                pos = offset(b.center);
                rot = tr;
                break;
            }
            case ColliderShape::Sphere: {
                auto& sp = static_cast<SphereCollider&>(c);
                // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale
                // (1, 2, 3) becomes 1.5.
                p[0] = std::fabs(sp.radius) * std::max({s.x, s.y, s.z});
                pos = offset(sp.center);
                rot = tr;
                break;
            }
            case ColliderShape::Capsule: {
                auto& cp = static_cast<CapsuleCollider&>(c);
                // The radius follows the larger scale of the two axes across the capsule, the
                // height the scale along it. With direction 1, radius 0.5, height 2 and scale (2,
                // 3, 1) this gives radius 1 and height 6.
                int axis = std::clamp(cp.direction, 0, 2);
                float other = 0;
                for (int i = 0; i < 3; ++i)
                    if (i != axis) other = std::max(other, s[i]);
                p[0] = std::fabs(cp.radius) * other;
                p[1] = std::fabs(cp.height) * s[axis];
                p[2] = static_cast<float>(axis);
                pos = offset(cp.center);
                rot = tr;
                break;
            }
            case ColliderShape::Character: {
                auto& cc = static_cast<CharacterController&>(c);
                p[0] = cc.ScaledRadius();
                p[1] = cc.ScaledHeight();
                // The offset is scaled but not rotated, and the rotation is identity, so a
                // character capsule stays upright however its transform is turned.
                pos = tp + Vector3::Scale(cc.center, t.lossyScale());
                rot = Quaternion::identity();
                break;
            }
            case ColliderShape::Terrain: {
                auto& tc = static_cast<TerrainCollider&>(c);
                p = {tc.size.x, tc.size.z, static_cast<float>(tc.sampleCountX),
                     static_cast<float>(tc.sampleCountZ)};
                // The height range is part of the parameters, so a new lowest or highest sample
                // rebuilds the shape. Both stay 0 for an invalid terrain, which BuildShape then
                // leaves out.
                float lo = 0, hi = 0;
                if (tc.IsValid()) {
                    const std::vector<float>& heights = tc.Heights();
                    auto mm = std::minmax_element(heights.begin(), heights.end());
                    lo = *mm.first;
                    hi = *mm.second;
                }
                p[4] = lo;
                p[5] = hi;
                // Bullet centres a height field on its bounds, while the transform marks the
                // corner with the lowest x and z: size 100 by 100 with heights from 0 to 20 at the
                // origin is posed at (50, 10, 50). The transform's rotation and scale are not
                // used.
                pos = tp + Vector3{tc.size.x * 0.5f, (lo + hi) * 0.5f, tc.size.z * 0.5f};
                rot = Quaternion::identity();
                break;
            }
            case ColliderShape::Mesh: {
                Vector3 ls = t.lossyScale();
                p = {ls.x, ls.y, ls.z};
                pos = tp;
                rot = tr;
                break;
            }
            case ColliderShape::Wheel:
                break;
        }
    }

    // Detects replaced terrain or mesh data by buffer address and element counts, without
    // comparing contents. The mesh value mixes both counts: 4 vertices and 6 indices give 4 * 7919
    // + 6 = 31682.
    const void* DataKey(Entry& e, size_t* size) {
        Collider& c = *e.collider;
        if (c.shape() == ColliderShape::Terrain) {
            auto& tc = static_cast<TerrainCollider&>(c);
            *size = tc.Heights().size();
            return tc.Heights().data();
        }
        if (c.shape() == ColliderShape::Mesh) {
            auto& mc = static_cast<MeshCollider&>(c);
            *size = mc.Vertices().size() * 7919u + mc.Triangles().size();
            return mc.Vertices().data();
        }
        *size = 0;
        return nullptr;
    }

    void BuildShape(Entry& e, const std::array<float, 8>& p) {
        // A body's compound may still point at the old shape, so it is parked instead of being
        // freed here.
        if (e.shape) retiredShapes.push_back(std::move(e.shape));
        e.meshData.reset();
        // Stays false on the early returns below, and WantsWorld then keeps the entry out of the
        // world.
        e.valid = false;
        Collider& c = *e.collider;
        switch (c.shape()) {
            case ColliderShape::Box:
                e.shape = std::make_unique<btBoxShape>(
                    btVector3(std::max(p[0], 1e-4f), std::max(p[1], 1e-4f), std::max(p[2], 1e-4f)));
                break;
            case ColliderShape::Sphere:
                e.shape = std::make_unique<btSphereShape>(std::max(p[0], 1e-4f));
                break;
            case ColliderShape::Capsule: {
                float r = std::max(p[0], 1e-4f);
                // Bullet's capsule height is the distance between the cap centres, so both caps
                // come off: height 2 with radius 0.5 leaves 1. A height below the diameter is cut
                // to 0, which gives a sphere.
                float h = std::max(p[1] - 2 * r, 0.0f);
                int axis = static_cast<int>(p[2]);
                if (axis == 0)
                    e.shape = std::make_unique<btCapsuleShapeX>(r, h);
                else if (axis == 2)
                    e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
                else
                    e.shape = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case ColliderShape::Character: {
                float r = std::max(p[0], 1e-3f);
                e.shape = std::make_unique<btCapsuleShape>(r, std::max(p[1] - 2 * r, 0.0f));
                break;
            }
            case ColliderShape::Terrain: {
                auto& tc = static_cast<TerrainCollider&>(c);
                if (!tc.IsValid()) {
                    LogWarning("TerrainCollider on " + c.gameObject().name() +
                               ": sample counts do not match the heights; left out");
                    return;
                }
                // The shape reads the samples through a pointer, so the entry keeps its own copy
                // for it.
                e.heightData = tc.Heights();
                float lo = p[4], hi = p[5];
                // A flat terrain has lo equal to hi; a minimum range of 0.001 keeps its bounds
                // from collapsing.
                if (hi - lo < 1e-3f) hi = lo + 1e-3f;
                auto hf = std::make_unique<btHeightfieldTerrainShape>(
                    tc.sampleCountX, tc.sampleCountZ, e.heightData.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
                // Turns sample steps into world units: 101 samples across a size of 100 make 100
                // intervals of 1. Heights are taken as they are.
                hf->setLocalScaling(
                    btVector3(tc.size.x / (tc.sampleCountX - 1), 1.0f, tc.size.z / (tc.sampleCountZ - 1)));
                // Height ranges per chunk of cells, so long rays skip the chunks they pass over.
                hf->buildAccelerator();
                // Centre the heights the way Bullet expects: it puts (lo + hi) / 2 at the origin.
                e.shape = std::move(hf);
                break;
            }
            case ColliderShape::Mesh: {
                auto& mc = static_cast<MeshCollider&>(c);
                if (!mc.IsValid()) {
                    LogWarning("MeshCollider on " + c.gameObject().name() +
                               ": bad triangle indices; left out");
                    return;
                }
                Vector3 ls{p[0], p[1], p[2]};
                // Scaled copies are stored in the entry because the vertex array below only points
                // at them. Its stride is sizeof(btVector3), which covers the fourth, unused
                // component of each vertex.
                e.meshVertices.clear();
                for (const Vector3& v : mc.Vertices()) e.meshVertices.push_back(ToBt(Vector3::Scale(v, ls)));
                e.meshIndices = mc.Triangles();
                e.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * sizeof(int),
                    static_cast<int>(e.meshVertices.size()), &e.meshVertices[0][0], sizeof(btVector3));
                e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true);
                break;
            }
            case ColliderShape::Wheel:
                return;
        }
        e.valid = true;
        e.object.setCollisionShape(e.shape.get());
        if (e.owner) e.owner->dirty = true;
    }

    void ApplyFlags(Entry& e) {
        // Clears the three flags that depend on the role before setting them again, so nothing is
        // left over from an earlier role.
        int flags = e.object.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (e.role == Role::Character)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else if (e.role == Role::Static)
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        else
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object.setCollisionFlags(flags);
        // Asleep for Bullet: never integrated, AABB kept by SyncEntry; bodies wake their pairs.
        e.object.forceActivationState(ISLAND_SLEEPING);
    }

    // Checks both positions of the key, as a collider can stand in either. With its old pairs
    // gone, a collider that returns to the world starts again with an enter event.
    void DropPairs(uint64_t s) {
        std::erase_if(triggerPairs, [s](const auto& kv) { return kv.first.a == s || kv.first.b == s; });
        std::erase_if(touching, [s](const PairKey& k) { return k.a == s || k.b == s; });
    }

    bool WantsWorld(const Entry& e) const {
        if (!e.valid) return false;
        // detectCollisions hides a character from queries and bodies. Its own sweeps still work,
        // because they use sweepShape and not the object in the world.
        if (e.role == Role::Character) return static_cast<CharacterController*>(e.collider)->detectCollisions;
        return true;
    }

    void UpdateMembership(Entry& e) {
        bool want = WantsWorld(e);
        if (want == e.inWorld) return;
        if (want) {
            // The group and mask have no say here: the overlap filter replaces them for pairs, and
            // the query callbacks override needsCollision.
            world.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
        } else {
            world.removeCollisionObject(&e.object);
            DropPairs(e.serial);  // a collider switched off leaves its triggers without an exit
        }
        e.inWorld = want;
    }

    // Reads the collider's transform and shape parameters; true when anything changed.
    bool SyncEntry(Entry& e, bool checkRole) {
        // The trigger flag is cheap to read and game code flips it right after AddComponent.
        if (!checkRole && e.collider->shape() != ColliderShape::Character)
            checkRole = e.collider->isTrigger != (e.role == Role::Trigger);
        // Finding the owner searches the list of bodies, so it is done only on request or when the
        // flag check above saw a difference.
        if (checkRole) {
            Body* owner = nullptr;
            Role role = RoleOf(e, &owner);
            if (role != e.role || owner != e.owner) {
                if (e.owner) e.owner->dirty = true;
                if (owner) owner->dirty = true;
                bool was = e.inWorld;
                // The filter judged the existing pairs by the old role. Leaving the world drops
                // them, and UpdateMembership adds the object back under the new role.
                if (was) {
                    world.removeCollisionObject(&e.object);
                    e.inWorld = false;
                }
                e.role = role;
                e.owner = owner;
                ApplyFlags(e);
            }
        }
        std::array<float, 8> p;
        Vector3 pos;
        Quaternion rot;
        Describe(e, p, pos, rot);
        size_t dataSize = 0;
        const void* key = DataKey(e, &dataSize);
        bool changed = false;
        if (!e.posed || p != e.params || key != e.dataKey || dataSize != e.dataSize) {
            bool inWorld = e.inWorld;
            // Taken out directly and not through UpdateMembership, whose removal also drops the
            // trigger and contact pairs. A collider that is merely resized while overlapping thus
            // goes on with stay events and gets no second enter.
            if (inWorld) {
                world.removeCollisionObject(&e.object);
                e.inWorld = false;
            }
            e.params = p;
            e.dataKey = key;
            e.dataSize = dataSize;
            BuildShape(e, p);
            changed = true;
        }
        if (!e.posed || changed || !(pos == e.pos) || !(rot == e.rot)) {
            e.pos = pos;
            e.rot = rot;
            e.posed = true;
            // The pose is set before UpdateMembership because Bullet computes the bounding box
            // from it when an object is added. An object already in the world needs
            // updateSingleAabb, as Bullet's own pass skips sleeping ones.
            e.object.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
            if (e.inWorld) world.updateSingleAabb(&e.object);
            changed = true;
            if (e.owner && e.role == Role::Attached) {
                // A collider moving inside its body (animation, re-parenting) reshapes the body.
                btTransform local = BodyFrame(*e.owner).inverse() * e.object.getWorldTransform();
                if (!NearlySame(local, e.childLocal)) e.owner->dirty = true;
            }
        }
        UpdateMembership(e);
        return changed;
    }

    // Tolerates 0.0001 units of drift, as the length is compared squared, so rounding after a step
    // does not rebuild the compound. The absolute dot product treats q and -q as equal, since both
    // describe one rotation.
    static bool NearlySame(const btTransform& a, const btTransform& b) {
        return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
               std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
    }

    // Bullet puts a body's origin at its centre of mass. With position (0, 1, 0), no rotation,
    // scale 1 and centerOfMass (0, -0.5, 0) the origin is (0, 0.5, 0); ReadBackBody subtracts the
    // same offset.
    btTransform BodyFrame(const Body& b) const {
        const Transform& t = b.rb->transform();
        Quaternion r = t.rotation();
        Vector3 com = r * Vector3::Scale(b.rb->centerOfMass, t.lossyScale());
        return btTransform(ToBt(r), ToBt(t.position() + com));
    }

    // Colliders that stood still for this many steps are left to the step's own sync; the
    // query sync then costs little even with thousands of static colliders.
    static constexpr int kSettledSteps = 10;

    // Entries that are not settled (rebuilt at each step, grown by new colliders): only these
    // are read before a query, so a query's cost does not grow with the static scene.
    std::vector<Entry*> awake;

    // Triggers are skipped because queries do not report them. A settled collider moved between
    // steps is not read here; SyncTransforms or the next FixedStep picks it up.
    void SyncQueryPoses() {
        for (Entry* e : awake)
            if (e->role != Role::Trigger)
                if (SyncEntry(*e, false)) e->stillSteps = 0;
    }

    // Characters stay on the list even at rest, since MoveCharacter can move them between steps.
    // RemoveCollider erases its entry from the list, so the raw pointers stay valid.
    void RebuildAwake() {
        awake.clear();
        for (auto& e : entries)
            if (e->stillSteps < kSettledSteps || e->role == Role::Character) awake.push_back(e.get());
    }

    // --- Bodies -------------------------------------------------------------------------------------

    void RebuildBody(Body& b) {
        // Expects synced entries: children are chosen by owner, role and valid, and placed by the
        // world pose of their objects.
        b.children.clear();
        for (auto& e : entries)
            if (e->owner == &b && e->role == Role::Attached && e->valid) b.children.push_back(e.get());
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        btTransform frame = BodyFrame(b);
        btTransform inv = frame.inverse();
        for (Entry* e : b.children) {
            e->childLocal = inv * e->object.getWorldTransform();
            compound->addChildShape(e->childLocal, e->shape.get());
        }
        if (b.children.empty()) {
            // A body without colliders still moves; a tiny placeholder keeps its AABB sane and
            // the filter lets it touch nothing.
            if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
            compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
        }
        bool wasIn = b.inWorld;
        // Bullet must not hold the body while its shape changes. With inWorld cleared,
        // SyncBodyParameters adds it back with pairs and bounds for the new shape.
        if (wasIn) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        // The body switches to the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.dirty = false;
        b.mass = -1;  // mass properties are set again below
    }

    // Carries the Rigidbody's settings into Bullet before each step. The order counts: adding a
    // body resets its gravity, the filter needs the new flags when the body is added, and Bullet
    // scales forces by the factors set here.
    void SyncBodyParameters(Body& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool kinematic = rb.isKinematic;
        bool collides = rb.detectCollisions;
        float mass = std::max(rb.mass, 1e-3f);
        // Being out of the world counts as a change, so a body that RebuildBody removed is added
        // again even if its settings are the same.
        bool membership = kinematic != b.kinematic || collides != b.collides || !b.inWorld;
        if (mass != b.mass || kinematic != b.kinematic) {
            if (kinematic) {
                body.setMassProps(0, btVector3(0, 0, 0));
                body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body.setActivationState(DISABLE_DEACTIVATION);
            } else {
                // The inertia comes from the mass alone and is equal on the three axes: mass 10
                // gives 4 on each, whatever the colliders look like.
                float inertia = 0.4f * mass;
                body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                body.setMassProps(mass, btVector3(inertia, inertia, inertia));
                // Forced because setActivationState leaves an object marked DISABLE_DEACTIVATION
                // unchanged, and that is the state a kinematic body comes from.
                body.forceActivationState(ACTIVE_TAG);
            }
            body.updateInertiaTensor();
            b.mass = mass;
        }
        if (membership) {
            // PairAllowed reads b.kinematic and b.collides while the body is being added, so both
            // are updated between this removal and addRigidBody.
            if (b.inWorld) world.removeRigidBody(&body);
            b.inWorld = false;
            b.kinematic = kinematic;
            b.collides = collides;
            // A kinematic body that detects no collisions has nothing to do in the world. A
            // dynamic one is added even so, because it still has to fall and move.
            if (collides || !kinematic) {
                world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
                b.inWorld = true;
                if (!collides)
                    body.setCollisionFlags(body.getCollisionFlags() |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
                else
                    body.setCollisionFlags(body.getCollisionFlags() &
                                           ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
        }
        int k = rb.constraints;
        // A set bit locks an axis by giving it a factor of 0: a value of 4 stops movement along y
        // and leaves the other five factors at 1.
        body.setLinearFactor(btVector3((k & 2) ? 0 : 1, (k & 4) ? 0 : 1, (k & 8) ? 0 : 1));
        body.setAngularFactor(btVector3((k & 16) ? 0 : 1, (k & 32) ? 0 : 1, (k & 64) ? 0 : 1));
        body.setDamping(0, 0);
        // Must follow addRigidBody, which gives a dynamic body the world's gravity and would undo
        // useGravity = false.
        body.setGravity(rb.useGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        if (rb.wake_) {
            body.activate(true);
            rb.wake_ = false;
        }

        // Pose: a transform moved by game code teleports the body; MovePosition targets the step.
        const Transform& t = rb.transform();
        Vector3 tp = t.position();
        Quaternion tr = t.rotation();
        // Compares with the pose last exchanged with the body, so the simulation's own result does
        // not count as a move by game code.
        bool moved = !(tp == b.writtenPos) || !(tr == b.writtenRot);
        if (rb.hasMovePosition_) tp = rb.movePosition_;
        if (rb.hasMoveRotation_) tr = rb.moveRotation_;
        bool target = rb.hasMovePosition_ || rb.hasMoveRotation_;
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        if (moved || target) {
            Vector3 com = tr * Vector3::Scale(rb.centerOfMass, t.lossyScale());
            btTransform pose(ToBt(tr), ToBt(tp + com));
            if (kinematic) {
                body.setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
            } else {
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            if (target && !kinematic) {
                rb.transform().SetPosition(tp);
                rb.transform().SetRotation(tr);
            }
            b.writtenPos = rb.transform().position();
            b.writtenRot = rb.transform().rotation();
        }
        if (!kinematic) {
            // velocity_ is refreshed from Bullet after each step and overrides it only while
            // velocityDirty_ is set. This comes first, so that drag and forces act on the new
            // value.
            if (rb.velocityDirty_) {
                body.setLinearVelocity(ToBt(rb.MaskLinear(rb.velocity_)));
                body.setAngularVelocity(ToBt(rb.MaskAngular(rb.angularVelocity_)));
                rb.velocityDirty_ = false;
                body.activate(true);
            }
            // Drag 2 with dt 0.02 keeps 0.96 of the velocity per step. Drag 60 would give -0.2,
            // and the clamp to 0 stops the body where it would otherwise reverse.
            float keep = std::max(0.0f, 1.0f - rb.drag * dt);
            float keepAngular = std::max(0.0f, 1.0f - rb.angularDrag * dt);
            body.setLinearVelocity(body.getLinearVelocity() * keep);
            body.setAngularVelocity(body.getAngularVelocity() * keepAngular);
            // One NaN or infinity would spread through the velocity into the pose, so if either
            // value is not finite, both are dropped.
            if (!rb.pendingForce_.IsFinite() || !rb.pendingTorque_.IsFinite())
                rb.pendingForce_ = rb.pendingTorque_ = {};
            if (rb.pendingForce_.SqrMagnitude() > 0) body.applyCentralForce(ToBt(rb.pendingForce_));
            if (rb.pendingTorque_.SqrMagnitude() > 0) body.applyTorque(ToBt(rb.pendingTorque_));
            if (rb.sleeping_ && body.isActive()) body.setActivationState(ISLAND_SLEEPING);
        }
        // Cleared for kinematic bodies too; otherwise forces would pile up and act all at once
        // when the body becomes dynamic.
        rb.pendingForce_ = rb.pendingTorque_ = {};
        b.preStepVelocity = FromBt(body.getLinearVelocity());
    }

    void ReadBackBody(Body& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            rb.velocity_ = dt > 0 ? FromBt(body.getLinearVelocity()) : Vector3{};
            rb.angularVelocity_ = FromBt(body.getAngularVelocity());
            return;
        }
        btVector3 w = body.getAngularVelocity();
        // Scales the spin down to the limit and keeps its axis: a speed of 14 with a limit of 7 is
        // multiplied by 0.5. A limit of 0 or less means no limit.
        if (w.length() > rb.maxAngularVelocity && rb.maxAngularVelocity > 0) {
            w *= rb.maxAngularVelocity / w.length();
            body.setAngularVelocity(w);
        }
        const btTransform& pose = body.getWorldTransform();
        Quaternion r = FromBt(pose.getRotation()).Normalized();
        Transform& t = rb.transform();
        Vector3 com = r * Vector3::Scale(rb.centerOfMass, t.lossyScale());
        t.SetPosition(FromBt(pose.getOrigin()) - com);
        t.SetRotation(r);
        // Read back from the Transform in case storing the values rounds them; the next comparison
        // is exact and would otherwise see a move.
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        rb.velocity_ = FromBt(body.getLinearVelocity());
        rb.angularVelocity_ = FromBt(w);
        rb.sleeping_ = !body.isActive();
    }

    // --- Queries ------------------------------------------------------------------------------------

    struct QueryFilter {
        int mask = -1;
        const std::vector<const GameObject*>* ignore = nullptr;
        bool Accept(const btCollisionObject* o) const {
            // Bodies give no entry here and are refused, so a collider that is part of a compound
            // is found once, through its own object.
            Entry* e = EntryOf(o);
            if (!e || e->role == Role::Trigger || !e->inWorld) return false;
            int layer = LayerOf(*e);
            if (layer < 0 || layer > 31 || (static_cast<unsigned>(mask) & (1u << layer)) == 0) return false;
            if (ignore)
                for (const GameObject* g : *ignore)
                    if (g && e->collider->transform().IsChildOf(g->transform())) return false;
            return true;
        }
    };

    // True when `point` lies strictly inside a convex collider (rays and casts from inside skip it).
    static bool Contains(const Entry& e, const btVector3& point) {
        // Works in the shape's own space, where a box is aligned with the axes. The tolerance of
        // 0.0001 counts points on the surface as outside.
        btVector3 p = e.object.getWorldTransform().invXform(point);
        constexpr float eps = 1e-4f;
        switch (e.shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                btVector3 h = static_cast<const btBoxShape*>(e.shape.get())->getHalfExtentsWithMargin();
                return std::fabs(p.x()) < h.x() - eps && std::fabs(p.y()) < h.y() - eps &&
                       std::fabs(p.z()) < h.z() - eps;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                return p.length() < static_cast<const btSphereShape*>(e.shape.get())->getRadius() - eps;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* c = static_cast<const btCapsuleShape*>(e.shape.get());
                int axis = c->getUpAxis();
                float half = c->getHalfHeight();
                btVector3 q(0, 0, 0);  // nearest point of the core segment
                q[axis] = std::clamp(static_cast<float>(p[axis]), -half, half);
                return (p - q).length() < c->getRadius() - eps;
            }
            default:
                return false;
        }
    }

    // Shortens a long or infinite query to what can still reach the world's bounds: distance to
    // their centre, plus half their diagonal, plus 1. From (10, 0, 0) with bounds from -5 to 5 on
    // each axis that is 10 + 8.66 + 1 = 19.66.
    float ClampLength(Vector3 origin, float maxDistance) {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        btVector3 o = ToBt(origin);
        btVector3 c = (lo + hi) * 0.5f;
        float reach = (o - c).length() + (hi - lo).length() * 0.5f + 1.0f;
        if (!std::isfinite(reach)) reach = 1e6f;
        return std::min(maxDistance, reach);
    }

    struct RayHitRecord {
        Entry* entry;
        float fraction;
        btVector3 normal;
    };

    struct RayCallback : btCollisionWorld::RayResultCallback {
        QueryFilter filter;
        btVector3 from;
        bool all = false;
        std::vector<RayHitRecord> hits;
        btVector3 to;
        // Boxes and spheres are tested here, exactly and much faster than Bullet's general
        // convex cast; other shapes go on to Bullet.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!filter.Accept(o)) return false;
            Entry* e = EntryOf(o);
            int type = e->shape->getShapeType();
            if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return true;
            // needsCollision is const in Bullet's interface, but the hit is recorded on the spot.
            // Returning false afterwards keeps Bullet from testing the same shape again.
            auto* self = const_cast<RayCallback*>(this);
            float t;
            btVector3 n;
            if (Analytic(*e, type, &t, &n)) self->Record(e, t, n);
            return false;
        }
        bool Analytic(const Entry& e, int type, float* fraction, btVector3* normal) const {
            const btTransform& w = e.object.getWorldTransform();
            btVector3 o = w.invXform(from);
            btVector3 d = w.getBasis().transpose() * (to - from);
            if (type == SPHERE_SHAPE_PROXYTYPE) {
                float r = static_cast<const btSphereShape*>(e.shape.get())->getRadius();
                // Solves a*t*t + 2*b*t + c = 0 for the nearer root. From (0, 0, -5) along (0, 0,
                // 10) with radius 1: a = 100, b = -50, c = 24, disc = 100, so t = (50 - 10) / 100
                // = 0.4.
                float a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
                if (c < 0 || a <= 0) return false;  // starts inside: not reported
                float disc = b * b - a * c;
                if (disc < 0) return false;
                float t = (-b - std::sqrt(disc)) / a;
                if (t < 0 || t > m_closestHitFraction) return false;
                *fraction = t;
                *normal = w.getBasis() * ((o + d * t) / r);
                return true;
            }
            // Cuts the ray by the pair of planes on each axis; tmin keeps the latest entry and
            // tmax the earliest exit. From x = -3 along x by 10 with half extent 1, t0 = 0.2 and
            // t1 = 0.4, so the hit is at 0.2 with normal -x.
            btVector3 h = static_cast<const btBoxShape*>(e.shape.get())->getHalfExtentsWithMargin();
            float tmin = 0, tmax = 1;
            int axis = -1;
            float sign = 0;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(o[i]) >= h[i] - 1e-4f) inside = false;
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float inv = 1.0f / d[i];
                float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
                float s = -1;
                // A ray running towards negative values enters by the positive face, so the two
                // planes trade places and the normal changes sign.
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1;
                }
                if (t0 > tmin) {
                    tmin = t0;
                    axis = i;
                    sign = s;
                }
                tmax = std::min(tmax, t1);
                if (tmin > tmax) return false;
            }
            if (inside || axis < 0 || tmin > m_closestHitFraction) return false;
            btVector3 ln(0, 0, 0);
            ln[axis] = sign;
            *fraction = tmin;
            *normal = w.getBasis() * ln;
            return true;
        }
        void Record(Entry* e, float fraction, const btVector3& n) {
            // In all mode a collider appears once, with its nearest hit, and m_closestHitFraction
            // is left alone so that farther colliders are still found.
            if (all) {
                for (auto& h : hits)
                    if (h.entry == e) {
                        if (fraction < h.fraction) h = {e, fraction, n};
                        return;
                    }
                hits.push_back({e, fraction, n});
                return;
            }
            // Lowering m_closestHitFraction lets later tests skip farther shapes. Two colliders
            // recorded here at the same fraction are settled by the lower serial.
            if (fraction < m_closestHitFraction || hits.empty() ||
                (fraction == m_closestHitFraction && e->serial < hits[0].entry->serial)) {
                m_closestHitFraction = fraction;
                m_collisionObject = &e->object;
                hits.assign(1, {e, fraction, n});
            }
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            Entry* e = EntryOf(r.m_collisionObject);
            // Bullet takes the returned value as its limit for the rest of the shape, so returning
            // it unchanged ignores the hit.
            if (!e || Contains(*e, from)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (all) {
                for (auto& h : hits)
                    if (h.entry == e) {
                        if (r.m_hitFraction < h.fraction) h = {e, r.m_hitFraction, n};
                        return m_closestHitFraction;
                    }
                hits.push_back({e, r.m_hitFraction, n});
                m_collisionObject = r.m_collisionObject;
                return m_closestHitFraction;
            }
            if (r.m_hitFraction <= m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                hits.assign(1, {e, r.m_hitFraction, n});
            }
            return r.m_hitFraction;
        }
    };

    static void FillHit(RaycastHit& hit, Entry& e, Vector3 point, Vector3 normal, float distance) {
        Collider& c = *e.collider;
        hit.point = point;
        hit.normal = normal.Normalized();
        hit.distance = distance;
        hit.collider = Ref<Collider>(&c);
        hit.gameObject = Ref<GameObject>(&c.gameObject());
        hit.tag = c.gameObject().tag();
        hit.layer = c.gameObject().layer();
        Rigidbody* rb = c.attachedRigidbody();
        hit.rigidbody = Ref<Rigidbody>(rb);
        hit.transform = Ref<Transform>(rb ? &rb->transform() : &c.transform());
        hit.root = Ref<Transform>(c.transform().root());
    }

    void RayQuery(Vector3 origin, Vector3 direction, float maxDistance, RayCallback& cb) {
        Vector3 dir = direction.Normalized();
        // The negated comparison also catches a NaN distance, which a plain <= 0 would let
        // through. No hit is recorded, so callers see a miss.
        if (!origin.IsFinite() || dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return;
        float length = ClampLength(origin, maxDistance);
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + dir * length);
        // Triangles facing away from the ray are not hit, so a ray passes through a mesh surface
        // from behind.
        cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(cb.from, cb.to, cb);
        for (auto& h : cb.hits) h.fraction *= length;  // now a distance
    }

    struct ContactCollector : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* self = nullptr;
        std::vector<Entry*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self && filter.Accept(o);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > kTouch) return 0;
            const btCollisionObject* other =
                w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
            if (Entry* e = EntryOf(other))
                if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
            return 0;
        }
    };

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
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
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            Entry* e = EntryOf(o);
            if (!e || e == self || !filter.Accept(o)) return false;
            // A sphere cast leaves selfRoot null and selfLayer at -1, which turns this test and
            // the next one off; a character sets both.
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
            // A character needs just the nearest surface that blocks it. In all mode, used by
            // SphereCast, there is one record per collider and the limit is never lowered.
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

    // contactPairTest goes straight to the two shapes and does not ask needsCollision, so no layer
    // mask applies here and the probe need not be in the world.
    bool Overlaps(btCollisionObject& probe, Entry& e) {
        ContactCollector cc;
        cc.self = &probe;
        world.contactPairTest(&probe, &e.object, cc);
        return !cc.found.empty();
    }

    // --- Character ------------------------------------------------------------------------------------

    struct SweepResult {
        bool hit = false;
        float distance = 0;
        Vector3 normal;
    };

    SweepResult Sweep(Entry& self, const CharacterController& cc, Vector3 from, Vector3 dir, float distance) {
        SweepResult out;
        if (distance <= 1e-6f) return out;
        SweepCallback cb;
        cb.self = &self;
        cb.selfRoot = &cc.transform();
        cb.selfLayer = cc.gameObject().layer();
        cb.impl = this;
        cb.dir = ToBt(dir);
        // Both ends have identity rotation, so the capsule is swept upright without turning. The
        // hit fraction is a share of this path: 0.25 of 2 units is 0.5.
        btTransform a(btQuaternion::getIdentity(), ToBt(from));
        btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * distance));
        world.convexSweepTest(self.sweepShape.get(), a, b, cb, 0);
        if (cb.hits.empty()) return out;
        out.hit = true;
        out.distance = cb.hits[0].fraction * distance;
        out.normal = FromBt(cb.hits[0].normal).Normalized();
        return out;
    }

    // Pushes the capsule out of solid colliders it starts inside (spawned or moved into them).
    Vector3 Depenetrate(Entry& self, const CharacterController& cc, Vector3 pos) {
        btCollisionObject probe;
        probe.setCollisionShape(self.sweepShape.get());
        // Each pass moves out along the deepest contact only and then measures again, because one
        // push can resolve other contacts or create new ones. Four passes bound the cost if the
        // capsule is wedged.
        for (int iter = 0; iter < 4; ++iter) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
            struct Cb : btCollisionWorld::ContactResultCallback {
                SweepCallback* filter;
                const btCollisionObject* probe;
                btVector3 push{0, 0, 0};
                float deepest = 0;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    return proxy->m_clientObject != probe && filter->needsCollision(proxy);
                }
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                         const btCollisionObjectWrapper*, int, int) override {
                    float d = cp.getDistance();
                    if (d >= -1e-4f) return 0;
                    // The world normal points from the second object to the first, so its sign
                    // depends on which of them is the probe.
                    btVector3 n =
                        w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                    if (-d > deepest) {
                        deepest = -d;
                        push = n * -d;
                    }
                    return 0;
                }
            } cb;
            SweepCallback filter;
            filter.self = &self;
            filter.selfRoot = &cc.transform();
            filter.selfLayer = cc.gameObject().layer();
            filter.impl = this;
            cb.filter = &filter;
            cb.probe = &probe;
            world.contactTest(&probe, cb);
            if (cb.deepest <= 0) break;
            pos += FromBt(cb.push);
        }
        return pos;
    }

    int MoveCharacter(CharacterController& cc, Vector3 delta, float dt) {
        Entry* e = cc.entry_;
        if (!e) return cc.flags_;
        SyncQueryPoses();
        Transform& t = cc.transform();
        Vector3 centerOffset = Vector3::Scale(cc.center, t.lossyScale());
        float r = std::max(cc.ScaledRadius(), 1e-3f);
        float h = std::max(cc.ScaledHeight(), 2 * r);
        if (!e->sweepShape || e->sweepRadius != r || e->sweepHeight != h) {
            e->sweepShape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
            e->sweepRadius = r;
            e->sweepHeight = h;
        }
        const float skin = std::max(cc.skinWidth, 1e-3f);
        const Vector3 up = Vector3::up();
        // Compared with the y of a surface normal: slopeLimit 45 gives 0.707, so a normal with y
        // 0.9 is ground and one with y 0.5 is a wall.
        const float walkable = std::cos(Mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
        Vector3 start = t.position() + centerOffset;
        Vector3 pos = Depenetrate(*e, cc, start);
        int flags = 0;
        // Comes from the previous move, as flags_ is written at the end. It limits stepping up to
        // a character that last ended on something.
        bool wasGrounded = (cc.flags_ & CollisionFlags::Below) != 0;

        // Moves along `dir` by up to `dist`, stopping `skin` short of what it meets.
        auto advance = [&](Vector3 dir, float dist, SweepResult* hitOut) -> float {
            // Looks ahead by the skin as well. With dist 1 and skin 0.08, a hit at 0.5 allows 0.42
            // and a hit at 1.05 allows 0.97; a hit nearer than the skin allows 0, never a move
            // backwards.
            SweepResult s = Sweep(*e, cc, pos, dir, dist + skin);
            float moved = dist;
            if (s.hit) moved = std::clamp(s.distance - skin, 0.0f, dist);
            pos += dir * moved;
            if (hitOut) *hitOut = s.hit && s.distance <= dist + skin ? s : SweepResult{};
            return moved;
        };

        Vector3 horizontal{delta.x, 0, delta.z};
        float rise = std::max(delta.y, 0.0f);
        float fall = std::max(-delta.y, 0.0f);
        bool walking = horizontal.SqrMagnitude() > 1e-12f;
        // The step height is climbed before the sideways move and taken back in the downward one,
        // so on flat ground the two cancel. It needs sideways motion, earlier ground contact and
        // no upward motion.
        float stepUp =
            walking && wasGrounded && delta.y <= 0 ? std::min(std::max(cc.stepOffset, 0.0f), h) : 0.0f;

        // Up: the rising part and the step height.
        float steppedUp = 0;
        if (rise + stepUp > 0) {
            SweepResult s;
            float moved = advance(up, rise + stepUp, &s);
            if (s.hit) flags |= CollisionFlags::Above;
            // Only height gained beyond the requested rise counts as a step, so a jump is not
            // pulled back down. With rise 0, stepUp 0.3 and room for 0.12, steppedUp is 0.12.
            steppedUp = std::max(0.0f, moved - rise);
        }

        // Side: slide along what is met; steep surfaces act as walls.
        Vector3 remaining = horizontal;
        for (int iter = 0; iter < 4 && remaining.SqrMagnitude() > 1e-12f; ++iter) {
            float dist = remaining.Magnitude();
            Vector3 dir = remaining / dist;
            SweepResult s;
            float moved = advance(dir, dist, &s);
            if (!s.hit) break;
            Vector3 n = s.normal;
            // A steep surface is treated as vertical by flattening its normal, so sliding along it
            // cannot lift the character. A walkable slope keeps its normal, and the rest of the
            // move runs up along it.
            if (Vector3::Dot(n, up) < walkable) {
                flags |= CollisionFlags::Sides;
                n.y = 0;
                n = n.Normalized();
                // A normal pointing straight down has no sideways part left to slide along.
                if (n.SqrMagnitude() == 0) break;
            }
            Vector3 rest = dir * (dist - moved);
            // Removes the part that runs into the surface: a rest of (0.5, 0, 0) against normal
            // (-0.707, 0, 0.707) leaves (0.25, 0, 0.25).
            remaining = rest - n * Vector3::Dot(rest, n);
            if (Vector3::Dot(remaining, horizontal) <= 0) break;  // no sliding back
        }

        // Down: the falling part, the step taken, and a probe of the skin for ground contact.
        float down = fall + steppedUp;
        {
            SweepResult s;
            // down can be 0; advance then still sweeps the length of the skin, which finds the
            // ground under a character that only moves sideways or stands still.
            advance(-up, down, &s);
            if (s.hit && Vector3::Dot(s.normal, up) > 1e-3f) {
                flags |= CollisionFlags::Below;
                if (Vector3::Dot(s.normal, up) < walkable && fall > 0) {
                    // Too steep to stand on: the rest of the fall slides down the slope.
                    Vector3 n = s.normal;
                    // What is left of the fall after the drop so far. For 0.6 left and normal
                    // (0.8, 0.6, 0) the slide is (0.288, -0.384, 0), a length of 0.48.
                    Vector3 rest = -up * std::max(0.0f, fall - (start.y - pos.y));
                    Vector3 slide = rest - n * Vector3::Dot(rest, n);
                    float sd = slide.Magnitude();
                    if (sd > 1e-6f) advance(slide / sd, sd, nullptr);
                }
            }
        }

        Vector3 moved = pos - start;
        // A move shorter than minMoveDistance is dropped unless it met the ground below; the flags
        // found on the way are kept in both cases.
        if (moved.Magnitude() >= cc.minMoveDistance || (flags & CollisionFlags::Below)) {
            t.SetPosition(pos - centerOffset);
        } else {
            pos = start;
            moved = {};
        }
        cc.flags_ = flags;
        cc.velocity_ = dt > 0 ? moved / dt : Vector3{};
        // Updates the entry now, so a query made before the next step finds the character at its
        // new place.
        SyncEntry(*e, false);
        return flags;
    }
};

// --- PhysicsWorld ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world during teardown; make them forget it.
    for (auto& e : impl_->entries)
        if (e->ref) e->collider->entry_ = nullptr;
    // The Ref is tested first because the component may already be gone, and rb would then point
    // at freed memory.
    for (auto& b : impl_->bodies)
        if (b->ref) b->rb->body_ = nullptr;
}

// From here on FixedStep does nothing and no collider or body can be added, while removal still
// works during teardown.
void PhysicsWorld::Shutdown(Context&) {
    impl_->shuttingDown = true;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(Vector3 g) {
    // A bad value leaves the old gravity in place, as a single step with it would ruin the poses
    // of falling bodies.
    if (!g.IsFinite()) {
        LogWarning("Physics: non-finite gravity refused");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
}

std::string PhysicsWorld::LayerName(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->layerNames[layer] : std::string();
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        LogWarning("LayerMask: layer " + std::to_string(layer) + " is out of range 0-31");
        return;
    }
    impl_->layerNames[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (impl_->layerNames[i] == name) return i;
    return -1;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogWarning("Physics.IgnoreLayerCollision: layers must be 0-31");
        return;
    }
    // Both directions are written, since LayersCollide looks at one row only. Ignoring 8 and 9
    // sets bit 9 in row 8 and bit 8 in row 9.
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignoreMatrix[x] |= 1u << y;
        else
            impl_->ignoreMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs Bullet already holds were admitted under the old matrix: re-adding the bodies
    // makes it ask the filter again.
    for (auto& body : impl_->bodies)
        if (body->inWorld) {
            impl_->world.removeRigidBody(body->body.get());
            // Adding a dynamic body gives it the world's gravity again; SyncBodyParameters
            // restores its own setting before the next step.
            impl_->world.addRigidBody(body->body.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !impl_->LayersCollide(a, b);
}

// Reads every entry, including the settled ones that SyncQueryPoses leaves out, so its cost grows
// with the whole scene.
void PhysicsWorld::SyncTransforms() {
    for (auto& e : impl_->entries)
        if (impl_->SyncEntry(*e, false)) e->stillSteps = 0;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, const std::vector<const GameObject*>* ignore) {
    impl_->SyncQueryPoses();
    Impl::RayCallback cb;
    cb.filter.mask = layerMask;
    cb.filter.ignore = ignore;
    impl_->RayQuery(origin, direction, maxDistance, cb);
    if (cb.hits.empty()) return false;
    if (hit) {
        auto& h = cb.hits[0];
        Vector3 dir = direction.Normalized();
        Impl::FillHit(*hit, *h.entry, origin + dir * h.fraction, FromBt(h.normal), h.fraction);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask) {
    impl_->SyncQueryPoses();
    Impl::RayCallback cb;
    cb.all = true;
    cb.filter.mask = layerMask;
    impl_->RayQuery(origin, direction, maxDistance, cb);
    // Hits arrive in the order of Bullet's tree; sorting by distance and then by serial makes the
    // result independent of it.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.entry->serial < b.entry->serial;
    });
    std::vector<RaycastHit> out(cb.hits.size());
    Vector3 dir = direction.Normalized();
    for (size_t i = 0; i < cb.hits.size(); ++i)
        Impl::FillHit(out[i], *cb.hits[i].entry, origin + dir * cb.hits[i].fraction,
                      FromBt(cb.hits[i].normal), cb.hits[i].fraction);
    return out;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit,
                              float maxDistance, int layerMask) {
    Vector3 dir = direction.Normalized();
    if (!origin.IsFinite() || !(radius > 0) || !std::isfinite(radius) || dir.SqrMagnitude() == 0 ||
        !(maxDistance > 0))
        return false;
    impl_->SyncQueryPoses();
    float length = impl_->ClampLength(origin, maxDistance);
    btSphereShape sphere(radius);
    Impl::SweepCallback cb;
    // One record per collider is collected, because a collider that the sphere already overlaps
    // may come first and would hide the true hit behind it.
    cb.all = true;
    cb.filter.mask = layerMask;
    cb.dir = ToBt(dir);
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                                 btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * length)), cb,
                                 0);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    const Impl::SweepCallback::Rec* best = nullptr;
    for (auto& h : cb.hits) {
        // A collider the sphere already overlaps at the start is not reported.
        if (h.fraction * length <= 2 * radius && impl_->Overlaps(probe, *h.entry)) continue;
        if (!best || h.fraction < best->fraction ||
            (h.fraction == best->fraction && h.entry->serial < best->entry->serial))
            best = &h;
    }
    if (!best) return false;
    if (hit)
        Impl::FillHit(*hit, *best->entry, FromBt(best->point), FromBt(best->normal), best->fraction * length);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (!center.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return out;
    impl_->SyncQueryPoses();
    btSphereShape sphere(radius);
    // The probe never enters the world. cb.self names it, so that the collector records the other
    // side of each contact.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Impl::ContactCollector cb;
    cb.self = &probe;
    cb.filter.mask = layerMask;
    impl_->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](Entry* a, Entry* b) { return a->serial < b->serial; });
    for (Entry* e : cb.found) out.push_back(e->collider);
    return out;
}

// --- Registration --------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.entry_ || impl_->shuttingDown) return;
    auto e = std::make_unique<Entry>();
    e->collider = &c;
    e->ref = Ref<Collider>(&c);
    e->serial = c.Serial();
    e->object.setUserIndex(kEntryTag);
    e->object.setUserPointer(e.get());
    Body* owner = nullptr;
    e->role = impl_->RoleOf(*e, &owner);
    e->owner = owner;
    if (owner) owner->dirty = true;
    impl_->ApplyFlags(*e);
    c.entry_ = e.get();
    // The raw pointer is taken before the unique_ptr is moved away in the next line. Being on the
    // awake list lets queries follow the collider before the first step.
    impl_->awake.push_back(e.get());
    impl_->entries.push_back(std::move(e));
    // posed is still false, so this builds the shape, sets the pose and adds the object to the
    // world if WantsWorld agrees.
    impl_->SyncEntry(*impl_->entries.back(), false);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Entry* e = c.entry_;
    if (!e) return;
    // Marks the collider as unregistered; FixedStep checks entry_ before it delivers events that
    // were collected earlier.
    c.entry_ = nullptr;
    if (e->inWorld) impl_->world.removeCollisionObject(&e->object);
    if (e->owner) e->owner->dirty = true;
    // The body's compound is rebuilt only at the next step, so the child list must lose its
    // pointer to this entry right away.
    for (auto& b : impl_->bodies) std::erase(b->children, e);
    std::erase(impl_->awake, e);
    impl_->DropPairs(e->serial);
    // A body's compound may still point at the shape until it is rebuilt.
    if (e->shape) impl_->retiredShapes.push_back(std::move(e->shape));
    // Comes last, since it destroys the entry and the Bullet object inside it; e must not be used
    // afterwards.
    std::erase_if(impl_->entries, [e](const std::unique_ptr<Entry>& p) { return p.get() == e; });
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_ || impl_->shuttingDown) return;
    auto b = std::make_unique<Body>();
    b->rb = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    // An empty compound satisfies Bullet for now. The body starts dirty and outside the world, and
    // the next step's RebuildBody and SyncBodyParameters complete it.
    b->compound = std::make_unique<btCompoundShape>();
    // Without a motion state (nullptr) poses pass through setWorldTransform and getWorldTransform
    // alone. The inertia of 1 is temporary: b->mass is -1, so the first sync writes the real
    // values.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-3f), nullptr, b->compound.get(),
                                                  btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyTag);
    b->body->setUserPointer(b.get());
    b->body->setSleepingThresholds(0.05f, 0.05f);
    const Transform& t = rb.transform();
    b->writtenPos = t.position();
    b->writtenRot = t.rotation();
    Vector3 com = b->writtenRot * Vector3::Scale(rb.centerOfMass, t.lossyScale());
    btTransform pose(ToBt(b->writtenRot), ToBt(b->writtenPos + com));
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->setLinearVelocity(ToBt(rb.velocity_));
    b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.body_ = b.get();
    impl_->bodies.push_back(std::move(b));
    // Colliders already in the world may now belong to this body.
    for (auto& e : impl_->entries)
        if (e->collider->transform().IsChildOf(rb.transform())) impl_->SyncEntry(*e, true);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Body* b = rb.body_;
    if (!b) return;
    rb.body_ = nullptr;
    if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
    // Saved so that a body added again for the same Rigidbody goes on at this speed.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    // Owners are cleared before the body is destroyed, because the SyncEntry calls below mark an
    // entry's old owner as dirty.
    for (auto& e : impl_->entries)
        if (e->owner == b) e->owner = nullptr;
    std::erase_if(impl_->bodies, [b](const std::unique_ptr<Body>& p) { return p.get() == b; });
    // FindBody no longer finds rb, so solid colliders still attached to it become Static.
    for (auto& e : impl_->entries)
        if (e->collider->transform().IsChildOf(rb.transform())) impl_->SyncEntry(*e, true);
}

void PhysicsWorld::OnObjectDestroying(Context&, GameObject& object) {
    for (auto& c : object.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            RemoveCollider(*col);
        else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
            RemoveBody(*rb);
    }
}

int PhysicsWorld::MoveCharacter(CharacterController& cc, Vector3 delta) {
    // The time only turns the distance covered into velocity_. delta itself is a full displacement
    // and is not scaled by it.
    return impl_->MoveCharacter(cc, delta, cc.GetContext().Time().deltaTime);
}

size_t PhysicsWorld::ColliderCount() const {
    return impl_->entries.size();
}
size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}
int PhysicsWorld::StepCount() const {
    return impl_->steps;
}

// --- The step ------------------------------------------------------------------------------------------

namespace {

// Events are collected first and delivered after the trigger pass, so game code that adds or
// removes colliders cannot disturb the loops that find them.
struct PendingEvent {
    enum Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit } kind;
    Ref<Collider> self, other;
    Collision collision;  // for CollisionEnter, as seen by `self`
};

// Every object that hears about a contact of `c`: its own, and its body's when that is another.
void DeliverTo(Collider& c, const std::function<void(Component&)>& fn) {
    // The components are gathered before the first call, because a handler may add or destroy
    // components and so change the list being walked.
    std::vector<Ref<Component>> targets;
    GameObject& go = c.gameObject();
    for (auto& comp : go.components()) targets.emplace_back(comp.get());
    // For a collider on a child object the body's components hear the event too; the test on the
    // next line keeps components from hearing it twice when both share one object.
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &go)
            for (auto& comp : rb->gameObject().components()) targets.emplace_back(comp.get());
    for (auto& t : targets)
        if (Component* comp = t.Get()) fn(*comp);
}

}  // namespace

void PhysicsWorld::FixedStep(Context&, float dt) {
    Impl& m = *impl_;
    if (!(dt > 0) || m.shuttingDown) return;

    // 1. Poses, roles and shapes of every collider; bodies take their colliders and state.
    for (auto& e : m.entries) {
        // The full role check runs here for each entry, so a re-parented collider finds its new
        // body at the next step.
        if (m.SyncEntry(*e, true))
            e->stillSteps = 0;
        else if (e->stillSteps < Impl::kSettledSteps)
            ++e->stillSteps;
    }
    // Compounds are built after all entries are synced, since they copy the entries' poses, and
    // before SyncBodyParameters, which puts the rebuilt bodies back into the world.
    for (auto& b : m.bodies)
        if (b->dirty) m.RebuildBody(*b);
    m.retiredShapes.clear();
    for (auto& b : m.bodies) m.SyncBodyParameters(*b, dt);

    // 2. The step.
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    // Bodies write their Transforms first; then owned colliders and triggers are synced again, so
    // the trigger pass and later queries see the poses after the step.
    for (auto& b : m.bodies) m.ReadBackBody(*b, dt);
    for (auto& e : m.entries)
        if (e->owner || e->role == Role::Trigger)
            if (m.SyncEntry(*e, false)) e->stillSteps = 0;
    m.RebuildAwake();

    std::vector<PendingEvent> events;

    // 3. Contacts that began this step.
    std::map<Impl::PairKey, std::pair<std::vector<ContactPoint>, std::pair<Entry*, Entry*>>> contacts;
    int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& cp = pm->getContactPoint(k);
            if (cp.getDistance() > kTouch) continue;
            // Static colliders and characters are entries themselves. For a body the contact's
            // child index selects the collider, and an index outside the list falls back to the
            // first child.
            auto resolve = [](const btCollisionObject* o, int childIndex) -> Entry* {
                if (Entry* e = Impl::EntryOf(o)) return e;
                if (Body* b = Impl::BodyOf(o))
                    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
                        return b->children[childIndex];
                if (Body* b = Impl::BodyOf(o))
                    if (!b->children.empty()) return b->children[0];
                return nullptr;
            };
            Entry* a = resolve(o0, cp.m_index0);
            Entry* b = resolve(o1, cp.m_index1);
            if (!a || !b || a == b) continue;
            // Ordering by serial gives a pair one key whichever way Bullet lists it: 9 with 4 and
            // 4 with 9 both become {4, 9}.
            bool swap = a->serial > b->serial;
            Impl::PairKey key =
                swap ? Impl::PairKey{b->serial, a->serial} : Impl::PairKey{a->serial, b->serial};
            auto& slot = contacts[key];
            slot.second = swap ? std::make_pair(b, a) : std::make_pair(a, b);
            // Normal on B points from B to A; store it as seen by the first of the pair.
            btVector3 n = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            slot.first.push_back({FromBt(cp.getPositionWorldOnB()), FromBt(n), cp.getDistance()});
        }
    }
    std::set<Impl::PairKey> touchingNow;
    for (auto& [key, value] : contacts) {
        touchingNow.insert(key);
        if (m.touching.count(key)) continue;
        Entry* a = value.second.first;
        Entry* b = value.second.second;
        auto velocityOf = [](Entry* e) { return e->owner ? e->owner->preStepVelocity : Vector3{}; };
        // Builds one side's view of the contact. The stored normal is as seen by the lower serial,
        // so flip reverses it for the other side, and relativeVelocity changes sign likewise.
        auto make = [&](Entry* self, Entry* other, bool flip) {
            PendingEvent ev{PendingEvent::CollisionEnter, self->ref, other->ref, {}};
            Collider& oc = *other->collider;
            ev.collision.collider = other->ref;
            ev.collision.gameObject = Ref<GameObject>(&oc.gameObject());
            Rigidbody* orb = oc.attachedRigidbody();
            ev.collision.rigidbody = Ref<Rigidbody>(orb);
            ev.collision.transform = Ref<Transform>(orb ? &orb->transform() : &oc.transform());
            ev.collision.relativeVelocity = velocityOf(self) - velocityOf(other);
            for (ContactPoint p : value.first) {
                if (flip) p.normal = -p.normal;
                ev.collision.contacts.push_back(p);
            }
            return ev;
        };
        events.push_back(make(a, b, false));
        events.push_back(make(b, a, true));
    }
    // Replaced before any callback runs, so that DropPairs called from a handler acts on the new
    // set.
    m.touching = std::move(touchingNow);

    // 4. Trigger pairs, recomputed from the current poses.
    std::map<Impl::PairKey, Impl::TriggerPair> pairsNow;
    auto isMoving = [](const Entry& e) { return e.owner != nullptr || e.role == Role::Character; };
    for (auto& tp : m.entries) {
        Entry& t = *tp;
        if (t.role != Role::Trigger || !t.inWorld) continue;
        btVector3 lo, hi;
        t.shape->getAabb(t.object.getWorldTransform(), lo, hi);
        struct Candidates : btBroadphaseAabbCallback {
            std::vector<Entry*> found;
            bool process(const btBroadphaseProxy* proxy) override {
                if (Entry* e = Impl::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
                    found.push_back(e);
                return true;
            }
        } candidates;
        m.broadphase.aabbTest(lo, hi, candidates);
        for (Entry* o : candidates.found) {
            if (o == &t || !o->inWorld) continue;
            // At least one side has to be able to move: a trigger without a body and a static
            // collider raise no events together, even when they overlap.
            if (!isMoving(t) && !isMoving(*o)) continue;
            if (t.owner && t.owner == o->owner) continue;
            if (!m.LayersCollide(Impl::LayerOf(t), Impl::LayerOf(*o))) continue;
            Impl::PairKey key{t.serial, o->serial};
            if (o->role == Role::Trigger) {
                // Two triggers meet in this loop once from each side and share one sorted key, so
                // an overlap already found is skipped the second time. With a solid collider the
                // trigger's serial stays first.
                key = {std::min(t.serial, o->serial), std::max(t.serial, o->serial)};
                if (pairsNow.count(key)) continue;
            }
            Impl::ContactCollector cc;
            cc.self = &t.object;
            // The exact shape test on a candidate whose bounding box overlaps the trigger's. The
            // collector's filter would refuse triggers, but this call does not consult it.
            m.world.contactPairTest(&t.object, &o->object, cc);
            if (cc.found.empty()) continue;
            Entry* first = t.serial == key.a ? &t : o;
            Entry* second = first == &t ? o : &t;
            pairsNow[key] = {first->ref, second->ref};
        }
    }
    for (auto& [key, pair] : pairsNow) {
        bool known = m.triggerPairs.count(key) > 0;
        events.push_back(
            {known ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter, pair.trigger, pair.other, {}});
    }
    for (auto& [key, pair] : m.triggerPairs)
        if (!pairsNow.count(key) && pair.trigger && pair.other)
            events.push_back({PendingEvent::TriggerExit, pair.trigger, pair.other, {}});
    // If this came after the callbacks, pairs dropped by a handler would be put back.
    m.triggerPairs = std::move(pairsNow);

    // 5. Callbacks. A collider switched off by an earlier callback hears nothing more.
    for (auto& ev : events) {
        // Looked up again for each event, since an earlier handler may have destroyed either
        // collider.
        Collider* self = ev.self.Get();
        Collider* other = ev.other.Get();
        if (!self || !other) continue;
        bool exiting = ev.kind == PendingEvent::TriggerExit;
        // A null entry_ means that the collider was removed after the event was collected. Exit
        // events still pass, so a handler that tracks what is inside can close the pair.
        if (!exiting && (!self->entry_ || !other->entry_)) continue;
        switch (ev.kind) {
            case PendingEvent::CollisionEnter:
                DeliverTo(*self, [&](Component& c) { c.OnCollisionEnter(ev.collision); });
                break;
            case PendingEvent::TriggerEnter:
            case PendingEvent::TriggerStay:
            case PendingEvent::TriggerExit: {
                auto call = [&](Component& c, Collider& arg) {
                    if (ev.kind == PendingEvent::TriggerEnter)
                        c.OnTriggerEnter(arg);
                    else if (ev.kind == PendingEvent::TriggerStay)
                        c.OnTriggerStay(arg);
                    else
                        c.OnTriggerExit(arg);
                };
                DeliverTo(*self, [&](Component& c) {
                    if (Collider* o = ev.other.Get()) call(c, *o);
                });
                // The other side is told as well, with the arguments exchanged, provided the first
                // round of handlers left both colliders in place.
                if (Collider* o = ev.other.Get())
                    if (ev.self.Get() && (exiting || (o->entry_ && ev.self->entry_)))
                        DeliverTo(*o, [&](Component& c) {
                            if (Collider* s = ev.self.Get()) call(c, *s);
                        });
                break;
            }
        }
    }
}

}  // namespace engine
