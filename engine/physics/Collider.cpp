#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    if (shape_ == ColliderShape::Character) return nullptr;
    return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    Bounds local = LocalBounds();
    const Transform& t = transform();
    if (shape_ == ColliderShape::Terrain) return {t.position() + local.center, local.extents};
    Vector3 s = t.lossyScale();
    Quaternion r = t.rotation();
    if (shape_ == ColliderShape::Character) r = Quaternion::identity();
    Vector3 c = t.position() + r * Vector3::Scale(local.center, s);
    Vector3 e = Vector3::Scale(local.extents, Vector3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Extents of the rotated box: sum of the absolute rotated axes.
    Vector3 ax = r * Vector3{e.x, 0, 0}, ay = r * Vector3{0, e.y, 0}, az = r * Vector3{0, 0, e.z};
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
    if (auto* world = GetContext().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

std::pair<float, float> TerrainCollider::HeightRange() const {
    if (heights.empty()) return {0.0f, 0.0f};
    if (rangeData_ != heights.data() || rangeSize_ != heights.size() || rangeVersion_ != heightsVersion_) {
        auto mm = std::minmax_element(heights.begin(), heights.end());
        range_ = {*mm.first, *mm.second};
        rangeData_ = heights.data();
        rangeSize_ = heights.size();
        rangeVersion_ = heightsVersion_;
    }
    return range_;
}

Bounds TerrainCollider::LocalBounds() const {
    if (!IsValid()) return {};
    auto [lo, hi] = HeightRange();
    return Bounds::FromMinMax({0, lo, 0}, {size.x, hi, size.z});
}

float TerrainCollider::SampleHeight(Vector3 worldPoint) const {
    Vector3 origin = transform().position();
    if (!IsValid()) return origin.y;
    float fx = Mathf::Clamp((worldPoint.x - origin.x) / size.x, 0.0f, 1.0f) * (sampleCountX - 1);
    float fz = Mathf::Clamp((worldPoint.z - origin.z) / size.z, 0.0f, 1.0f) * (sampleCountZ - 1);
    int ix = std::min(static_cast<int>(fx), sampleCountX - 2);
    int iz = std::min(static_cast<int>(fz), sampleCountZ - 2);
    float tx = fx - ix, tz = fz - iz;
    float h00 = HeightAt(ix, iz), h10 = HeightAt(ix + 1, iz), h01 = HeightAt(ix, iz + 1),
          h11 = HeightAt(ix + 1, iz + 1);
    // The same two triangles per cell as the collision shape: split along (1,0)-(0,1).
    float h = tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                           : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
    return origin.y + h;
}

bool MeshCollider::IsValid() const {
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

Bounds MeshCollider::LocalBounds() const {
    if (vertices.empty()) return {};
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
