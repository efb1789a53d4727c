/*
 * Holds the shared collider code plus the terrain and mesh data access that feeds it. OnEnable and
 * OnDisable put a collider into the PhysicsWorld and take it out; bounds turns the box from
 * LocalBounds into a world box. Terrain and mesh getters first call their Resolve, which reloads
 * the asset only when its path has changed, then hand out either the asset's data or the inline
 * lists. Results that are costly to find are kept in mutable members, so const calls may write to
 * them.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/runtime/Context.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // A character answers null even with a Rigidbody above it.
    if (shape_ == ColliderShape::Character) return nullptr;
    // Kept until the hierarchy or a component list changes anywhere: the physics step asks for
    // every contact it delivers, often for the same colliders.
    const uint64_t version = Transform::StructureVersion();
    // A null answer is kept as well, so static colliders also skip the walk up the hierarchy.
    if (attachedVersion_ == version) return attachedRigidbody_;
    // GetComponentInParent<Rigidbody>, by exact type (Rigidbody is final, so the two find the
    // same component; a dynamic_cast per component up the hierarchy costs far more).
    Rigidbody* found = nullptr;
    for (const Transform* t = &transform(); t && !found; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (typeid(*c) == typeid(Rigidbody)) {
                found = static_cast<Rigidbody*>(c.get());
                break;
            }
    attachedRigidbody_ = found;
    attachedVersion_ = version;
    return found;
}

Bounds Collider::bounds() const {
    Bounds local = LocalBounds();
    const Transform& t = transform();
    // Terrain ignores rotation and scale: only its position shifts the box.
    if (shape_ == ColliderShape::Terrain) return {t.position() + local.center, local.extents};
    Vector3 s = t.lossyScale();
    Quaternion r = t.rotation();
    // Dropped before the centre is rotated below, so a character's centre offset stays upright
    // too.
    if (shape_ == ColliderShape::Character) r = Quaternion::identity();
    Vector3 c = t.position() + r * Vector3::Scale(local.center, s);
    // A negative scale mirrors the centre but must not make an extent negative, hence fabs here
    // only.
    Vector3 e = Vector3::Scale(local.extents, Vector3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Extents of the rotated box: sum of the absolute rotated axes.
    Vector3 ax = r * Vector3{e.x, 0, 0}, ay = r * Vector3{0, e.y, 0}, az = r * Vector3{0, 0, e.z};
    // For example, extents (2, 1, 1) turned 90 degrees about z give axes (0, 2, 0), (-1, 0, 0) and
    // (0, 0, 1), so w is (1, 2, 1).
    Vector3 w{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
              std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
              std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c, w};
}

void Collider::OnEnable() {
    if (shape_ == ColliderShape::Wheel) return;
    GetContext().GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    // FindSystem may return null, in which case there is nothing to leave.
    if (auto* world = GetContext().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

void TerrainCollider::Resolve() const {
    if (heightsAsset == resolvedPath_) return;
    // Recorded before loading, so a missing asset is logged once and not looked up again until the
    // path changes.
    resolvedPath_ = heightsAsset;
    asset_.reset();
    if (heightsAsset.empty()) return;
    asset_ = GetContext().Content().Floats(heightsAsset);
    if (!asset_ || asset_->empty()) {
        LogWarning("TerrainCollider on " + gameObject().name() + ": no height asset \"" + heightsAsset +
                   "\"");
        asset_.reset();
    }
}

const std::vector<float>& TerrainCollider::Heights() const {
    static const std::vector<float> kNone;
    Resolve();
    // A named asset that failed to load gives the empty list, never the inline heights.
    if (!heightsAsset.empty()) return asset_ ? *asset_ : kNone;
    return heights;
}

std::shared_ptr<const std::vector<float>> TerrainCollider::HeightsData() const {
    Resolve();
    return asset_;
}

std::pair<float, float> TerrainCollider::HeightRange() const {
    const std::vector<float>& h = Heights();
    if (h.empty()) return {0.0f, 0.0f};
    // An edit in place leaves pointer and size unchanged, so only a new heightsVersion_ causes a
    // rescan then.
    if (rangeData_ != h.data() || rangeSize_ != h.size() || rangeVersion_ != heightsVersion_) {
        auto mm = std::minmax_element(h.begin(), h.end());
        range_ = {*mm.first, *mm.second};
        rangeData_ = h.data();
        rangeSize_ = h.size();
        rangeVersion_ = heightsVersion_;
    }
    return range_;
}

Bounds TerrainCollider::LocalBounds() const {
    if (!IsValid()) return {};
    auto [lo, hi] = HeightRange();
    // The local origin is a corner, not the middle: size.x and size.z of 100 with heights from 2
    // to 10 give centre (50, 6, 50) and extents (50, 4, 50).
    return Bounds::FromMinMax({0, lo, 0}, {size.x, hi, size.z});
}

float TerrainCollider::SampleHeight(Vector3 worldPoint) const {
    Vector3 origin = transform().position();
    if (!IsValid()) return origin.y;
    // Points beyond the edge are clamped, so they read the height of the nearest border.
    float fx = Mathf::Clamp((worldPoint.x - origin.x) / size.x, 0.0f, 1.0f) * (sampleCountX - 1);
    float fz = Mathf::Clamp((worldPoint.z - origin.z) / size.z, 0.0f, 1.0f) * (sampleCountZ - 1);
    // Keeps the far edge inside the last cell: with 5 samples fx reaches 4, ix becomes 3 and tx 1.
    // Without the limit, ix + 1 would step past the row.
    int ix = std::min(static_cast<int>(fx), sampleCountX - 2);
    int iz = std::min(static_cast<int>(fz), sampleCountZ - 2);
    float tx = fx - ix, tz = fz - iz;
    // One look-up of the heights in use (an asset's are found through the content library).
    const std::vector<float>& heights = Heights();
    auto at = [&](int x, int z) { return heights[static_cast<size_t>(z) * sampleCountX + x]; };
    // With corners h00 = 0, h10 = 4, h01 = 2, h11 = 10 and tx = tz = 0.75, the second triangle
    // applies: 10 - 8 * 0.25 - 6 * 0.25 = 6.5.
    float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // The same two triangles per cell as the collision shape: split along (1,0)-(0,1).
    float h = tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                           : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
    return origin.y + h;
}

void MeshCollider::Resolve() const {
    if (meshAsset == resolvedPath_) return;
    resolvedPath_ = meshAsset;
    asset_.reset();
    if (meshAsset.empty()) return;
    asset_ = GetContext().Content().Mesh(meshAsset);
    if (!asset_ || asset_->vertices.empty()) {
        LogWarning("MeshCollider on " + gameObject().name() + ": no mesh asset \"" + meshAsset + "\"");
        asset_.reset();
        return;
    }
    // The box is taken once per load, so LocalBounds need not scan a shared mesh again.
    Vector3 lo = asset_->vertices[0], hi = asset_->vertices[0];
    for (const Vector3& v : asset_->vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    assetBounds_ = Bounds::FromMinMax(lo, hi);
}

const std::vector<Vector3>& MeshCollider::Vertices() const {
    static const std::vector<Vector3> kNone;
    Resolve();
    if (!meshAsset.empty()) return asset_ ? asset_->vertices : kNone;
    return vertices;
}

const std::vector<int>& MeshCollider::Triangles() const {
    static const std::vector<int> kNone;
    Resolve();
    if (!meshAsset.empty()) return asset_ ? asset_->triangles : kNone;
    return triangles;
}

std::shared_ptr<const MeshAsset> MeshCollider::MeshData() const {
    Resolve();
    return asset_;
}

bool MeshCollider::IsValid() const {
    // Triangles() runs Resolve, so asset_ is up to date for the test below; a missing asset shows
    // up as an empty list.
    const std::vector<int>& tris = Triangles();
    if (tris.empty() || tris.size() % 3 != 0) return false;
    if (asset_) return true;  // checked when the content was loaded
    for (int i : tris)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

Bounds MeshCollider::LocalBounds() const {
    const std::vector<Vector3>& verts = Vertices();
    // Must come before the asset_ test: it covers empty inline lists and assets that failed to
    // load.
    if (verts.empty()) return {};
    if (asset_) return assetBounds_;
    // Inline vertices are public and can change without notice, so their box is worked out on
    // every call.
    Vector3 lo = verts[0], hi = verts[0];
    for (const Vector3& v : verts) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
