// Collider shapes and poses: what a collider's fields and transform describe, and the Bullet
// shape built from that.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

// The order of the tests sets the priority. A character returns before the body lookup, so its
// owner stays null, while a trigger can still have an owner.
Role Impl::RoleOf(Entry& e, Body** owner) {
    *owner = nullptr;
    Collider& c = *e.collider;
    if (c.shape() == ColliderShape::Character) return Role::Character;
    if (Rigidbody* rb = c.attachedRigidbody()) *owner = FindBody(rb);
    if (c.isTrigger) return Role::Trigger;
    // Without a Body for its Rigidbody, a collider that is no trigger counts as static.
    return *owner ? Role::Attached : Role::Static;
}

// A linear search over the bodies; null when the Rigidbody has no Body, a case RoleOf relies on.
Body* Impl::FindBody(Rigidbody* rb) {
    for (auto& b : bodies)
        if (b->rb == rb) return b.get();
    return nullptr;
}

// Shape parameters after the transform's scale, and the world pose of the shape.
void Impl::Describe(Entry& e, std::array<float, 8>& p, Vector3& pos, Quaternion& rot) {
    // The meaning of the slots in p depends on the shape. BuildShape and GridOf read them by
    // index, so a change of layout here must be made there too.
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    Vector3 tp = t.position();
    Quaternion tr = t.rotation();
    // Sizes use the absolute scale, while offset uses the signed one: a mirrored parent moves the
    // centre to the other side but cannot make a size negative.
    Vector3 s = Abs(t.lossyScale());
    p.fill(0);
    // For a centre of (1, 0, 0), scale (-2, 1, 1), no rotation and position (5, 0, 0), the shape's
    // centre is (3, 0, 0).
    auto offset = [&](Vector3 center) { return tp + tr * Vector3::Scale(center, t.lossyScale()); };
    switch (c.shape()) {
        case ColliderShape::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            // p holds half extents: a size of 2 under a scale of 3 gives 3.
            Vector3 half = Vector3::Scale(Abs(b.size), s) * 0.5f;
            p = {half.x, half.y, half.z};
            pos = offset(b.center);
            rot = tr;
            break;
        }
        case ColliderShape::Sphere: {
            auto& sp = static_cast<SphereCollider&>(c);
            // A sphere cannot be stretched, so the largest axis scale applies: radius 0.5 under
            // (1, 2, 3) becomes 1.5.
            p[0] = std::fabs(sp.radius) * std::max({s.x, s.y, s.z});
            pos = offset(sp.center);
            rot = tr;
            break;
        }
        case ColliderShape::Capsule: {
            auto& cp = static_cast<CapsuleCollider&>(c);
            // A direction out of range is moved to the nearest valid axis, so s[axis] below stays
            // within bounds.
            int axis = std::clamp(cp.direction, 0, 2);
            float other = 0;
            // The radius follows the larger scale of the two axes across the capsule, the height
            // the scale along it.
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
            // The centre offset is scaled but not rotated, and the rotation is fixed to identity:
            // a character's capsule stays upright whatever its transform does.
            pos = tp + Vector3::Scale(cc.center, t.lossyScale());
            rot = Quaternion::identity();
            break;
        }
        case ColliderShape::Terrain: {
            auto& tc = static_cast<TerrainCollider&>(c);
            // Slots 0 and 1 are the extents in x and z, 2 and 3 the sample counts, 4 and 5 the
            // height range.
            p = {tc.size.x, tc.size.z, static_cast<float>(tc.sampleCountX),
                 static_cast<float>(tc.sampleCountZ)};
            float lo = 0, hi = 0;
            // An invalid terrain keeps a range of 0 to 0; BuildShape then refuses it.
            if (tc.IsValid()) {
                auto range = tc.HeightRange();
                lo = range.first;
                hi = range.second;
            }
            p[4] = lo;
            p[5] = hi;
            // The transform marks the terrain's low corner, but Bullet centres the shape on its
            // box. A 100 by 100 terrain with heights from 0 to 20 is therefore placed at an offset
            // of (50, 10, 50). The transform's rotation and scale are not applied.
            pos = tp + Vector3{tc.size.x * 0.5f, (lo + hi) * 0.5f, tc.size.z * 0.5f};
            rot = Quaternion::identity();
            break;
        }
        case ColliderShape::Mesh: {
            Vector3 ls = t.lossyScale();
            // For a mesh p holds the signed scale, which BuildShape multiplies into the vertices.
            p = {ls.x, ls.y, ls.z};
            pos = tp;
            rot = tr;
            break;
        }
        // pos and rot are not written for a wheel, so the caller must not rely on them.
        case ColliderShape::Wheel:
            break;
    }
}

// Returns a cheap mark of a collider's bulk data (address, size, version), so RawChanged need not
// compare the contents. Shapes without such data give null and zeros.
const void* Impl::DataKey(Entry& e, size_t* size, uint32_t* version) {
    Collider& c = *e.collider;
    *version = 0;
    if (c.shape() == ColliderShape::Terrain) {
        auto& tc = static_cast<TerrainCollider&>(c);
        // The version reveals edits of the heights that leave both address and size as they were.
        const std::vector<float>& heights = tc.Heights();
        *size = heights.size();
        *version = tc.heightsVersion();
        return heights.data();
    }
    if (c.shape() == ColliderShape::Mesh) {
        // Both counts are folded into one number: 4 vertices and 6 indices give 4 * 7919 + 6 =
        // 31682.
        auto& mc = static_cast<MeshCollider&>(c);
        *size = mc.Vertices().size() * 7919u + mc.Triangles().size();
        return mc.Vertices().data();
    }
    *size = 0;
    return nullptr;
}

// Compares a snapshot of the collider's own fields with the one in e.raw, and on a difference
// stores it and marks the entry's pairs. A second call without edits in between finds nothing, as
// long as the data key matches as well.
bool Impl::RawChanged(Entry& e, bool readLayer) {
    // Zero-filled, so slots that a shape does not use compare equal. Slots 1 to 9 are for shape
    // fields, 10 is the layer and 11 flags changed bulk data.
    std::array<float, 12> r{};
    Collider& c = *e.collider;
    r[0] = c.isTrigger ? 1.0f : 0.0f;
    auto put3 = [&](int at, Vector3 v) {
        r[at] = v.x;
        r[at + 1] = v.y;
        r[at + 2] = v.z;
    };
    switch (c.shape()) {
        case ColliderShape::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            put3(1, b.center);
            put3(4, b.size);
            break;
        }
        case ColliderShape::Sphere: {
            auto& s = static_cast<SphereCollider&>(c);
            put3(1, s.center);
            r[4] = s.radius;
            break;
        }
        case ColliderShape::Capsule: {
            auto& cp = static_cast<CapsuleCollider&>(c);
            put3(1, cp.center);
            r[4] = cp.radius;
            r[5] = cp.height;
            r[6] = static_cast<float>(cp.direction);
            break;
        }
        case ColliderShape::Character: {
            auto& cc = static_cast<CharacterController&>(c);
            // A character puts detectCollisions in slot 0 in place of isTrigger, which has no say
            // in its role.
            r[0] = cc.detectCollisions ? 1.0f : 0.0f;
            put3(1, cc.center);
            r[4] = cc.radius;
            r[5] = cc.height;
            break;
        }
        case ColliderShape::Terrain:
        case ColliderShape::Mesh: {
            size_t size = 0;
            uint32_t version = 0;
            const void* key = DataKey(e, &size, &version);
            // This reads the stored key without updating it, so the flag stays set until
            // e.dataKey, e.dataSize and e.dataVersion have been brought up to date elsewhere.
            if (key != e.dataKey || size != e.dataSize || version != e.dataVersion) r[11] = 1;
            if (c.shape() == ColliderShape::Terrain) {
                auto& tc = static_cast<TerrainCollider&>(c);
                r[1] = static_cast<float>(tc.sampleCountX);
                r[2] = static_cast<float>(tc.sampleCountZ);
                put3(3, tc.size);
            }
            break;
        }
        case ColliderShape::Wheel:
            break;
    }
    // When the layer is not read, the old value is copied over, so the slot cannot report a
    // change.
    r[10] = readLayer ? static_cast<float>(c.gameObject().layer()) : e.raw[10];
    // Bit-wise, so that a NaN field reads as unchanged rather than as changed every step.
    if (std::memcmp(r.data(), e.raw.data(), sizeof r) == 0) return false;
    e.raw = r;
    MarkPairDirty(e);
    return true;
}

// Builds the Bullet shape from the parameters made by Describe, and from the collider's bulk data
// for terrain and meshes.
void Impl::BuildShape(Entry& e, const std::array<float, 8>& p) {
    // The old shape is set aside rather than destroyed, because e.object still points to it until
    // setCollisionShape below, or for longer if the build gives up.
    if (e.shape) retiredShapes.push_back(std::move(e.shape));
    e.meshData.reset();
    // Stays false on each early return, which makes PlaceInTree keep the entry out of the trees.
    // It is set again once a shape exists.
    e.valid = false;
    Collider& c = *e.collider;
    switch (c.shape()) {
        case ColliderShape::Box:
            // The lower bound keeps a size or scale of 0 from giving Bullet a box without
            // thickness.
            e.shape = std::make_unique<btBoxShape>(
                btVector3(std::max(p[0], 1e-4f), std::max(p[1], 1e-4f), std::max(p[2], 1e-4f)));
            break;
        case ColliderShape::Sphere:
            e.shape = std::make_unique<btSphereShape>(std::max(p[0], 1e-4f));
            break;
        case ColliderShape::Capsule: {
            float r = std::max(p[0], 1e-4f);
            // Bullet's capsule height excludes the two caps. A full height of 2 with radius 0.5
            // leaves 1; a height below the diameter leaves 0, which is a sphere.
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
            // Cleared first, so that GridOf refuses a terrain that fails the check below.
            e.heights = nullptr;
            if (!tc.IsValid()) {
                LogWarning("TerrainCollider on " + c.gameObject().name() +
                           ": sample counts do not match the heights; left out");
                return;
            }
            // A content asset is shared read-only by every context; inline heights are copied.
            e.heightAsset = tc.HeightsData();
            // Bullet's height field keeps the raw pointer, so the entry must hold the data for as
            // long as the shape lives: either a reference to the asset or its own copy. heightData
            // must not be resized meanwhile.
            if (e.heightAsset) {
                e.heightData.clear();
                e.heights = e.heightAsset->data();
            } else {
                e.heightData = tc.heights;
                e.heights = e.heightData.data();
            }
            float lo = p[4], hi = p[5];
            // A flat terrain would have a box without height, so it gets at least 1e-3.
            // TerrainRaycast applies the same minimum.
            if (hi - lo < 1e-3f) hi = lo + 1e-3f;
            auto hf = std::make_unique<btHeightfieldTerrainShape>(tc.sampleCountX, tc.sampleCountZ, e.heights,
                                                                  1.0f, lo, hi, 1, PHY_FLOAT, false);
            // Bullet spaces the samples 1 apart, so the scale is the cell size: 100 units over 101
            // samples gives 1. Heights are already in world units and keep a scale of 1.
            hf->setLocalScaling(
                btVector3(tc.size.x / (tc.sampleCountX - 1), 1.0f, tc.size.z / (tc.sampleCountZ - 1)));
            // Min/max chunks let long rays skip the parts of the grid they pass above.
            hf->buildAccelerator();
            // Centre the heights the way Bullet expects: it puts (lo + hi) / 2 at the origin.
            e.shape = std::move(hf);
            break;
        }
        case ColliderShape::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            if (!mc.IsValid()) {
                LogWarning("MeshCollider on " + c.gameObject().name() + ": bad triangle indices; left out");
                return;
            }
            Vector3 ls{p[0], p[1], p[2]};
            e.meshVertices.clear();
            // The scale is baked into the vertices, so a new scale needs a rebuild and not just a
            // new pose.
            for (const Vector3& v : mc.Vertices()) e.meshVertices.push_back(ToBt(Vector3::Scale(v, ls)));
            e.meshIndices = mc.Triangles();
            // The array refers to the index and vertex buffers without copying them. Both vectors
            // belong to the entry and must not be resized while the shape is in use.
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
    // The owning body is told that one of its shapes changed.
    if (e.owner) e.owner->dirty = true;
}

void Impl::ApplyFlags(Entry& e) {
    // Just these three flags are recomputed; the others on the object are kept.
    int flags = e.object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Characters and statics keep their contact response. The last branch takes triggers and
    // attached colliders, for which Bullet finds contacts but applies no push.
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

}  // namespace engine
