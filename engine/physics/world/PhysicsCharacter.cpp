// Character-controller moves: capsule sweeps against the query trees, sliding and stepping.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

namespace {

struct SweepResult {
    bool hit = false;
    float distance = 0;
    Vector3 normal;
};

SweepResult Sweep(Impl& impl, Entry& self, const CharacterController& cc, Vector3 from, Vector3 dir,
                  float distance) {
    SweepResult out;
    if (distance <= 1e-6f) return out;
    Impl::SweepCallback cb;
    cb.self = &self;
    cb.selfRoot = &cc.transform();
    cb.selfLayer = cc.gameObject().layer();
    cb.impl = &impl;
    cb.dir = ToBt(dir);
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * distance));
    impl.SweepQuery(*self.sweepShape, a, b, cb);
    if (cb.hits.empty()) return out;
    out.hit = true;
    out.distance = cb.hits[0].fraction * distance;
    out.normal = FromBt(cb.hits[0].normal).Normalized();
    return out;
}

// Pushes the capsule out of solid colliders it starts inside (spawned or moved into them).
// Ground is the exception to the shortest way out: a capsule that starts partly or wholly
// below a walkable surface (a triangle of a height field or a static mesh under or above its
// axis, either winding, no steeper than the slope limit, crossing the axis below the upper
// sphere's centre: one higher is a ceiling at the head, pushed out as usual) is lifted onto it, and one whose
// bottom is below a height field's surface is lifted to it. The shortest way out of a surface
// more than half the capsule deep is down through it, and under a height field or a floor there
// is nothing to stand on: a character let go there fell through the ground.
Vector3 Depenetrate(Impl& impl, Entry& self, const CharacterController& cc, Vector3 pos, float walkable) {
    const float r = self.sweepRadius;
    const float halfSpine = std::max(0.0f, self.sweepHeight * 0.5f - r);
    btCollisionObject probe;
    probe.setCollisionShape(self.sweepShape.get());
    for (int iter = 0; iter < 4; ++iter) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        struct Cb : btCollisionWorld::ContactResultCallback {
            Impl::SweepCallback* filter;
            const btCollisionObject* probe;
            btVector3 push{0, 0, 0};
            float deepest = 0;
            float lift = 0;  // upward move onto a walkable surface, when one is met
            btVector3 axis, bottom;
            float radius, walkable;
            float topY;  // height of the upper sphere's centre
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper* w1, int, int) override {
                float d = cp.getDistance();
                if (d >= -1e-4f) return 0;
                const bool probeFirst = w0->getCollisionObject() == probe;
                const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
                // Another character's body does not push this one out: a network copy of a
                // player follows its owner's pose a little late, so two characters pushing out of
                // each other's late copies would chase one another for as long as they touch.
                // The sweeps still stop a character walking into another.
                if (const Entry* e = Impl::EntryOf(other->getCollisionObject());
                    e && e->collider && e->collider->gameObject().GetComponentInParent<CharacterController>())
                    return 0;
                if (other->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
                    LiftOnto(*static_cast<const btTriangleShape*>(other->getCollisionShape()),
                             other->getWorldTransform()))
                    return 0;
                btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                if (-d > deepest) {
                    deepest = -d;
                    push = n * -d;
                }
                return 0;
            }
            // A walkable triangle whose upward face spans the capsule's axis: the lift that puts
            // the bottom sphere on its plane (true), or false to push out the usual way.
            bool LiftOnto(const btTriangleShape& tri, const btTransform& tf) {
                const btVector3 a = tf(tri.m_vertices1[0]), b = tf(tri.m_vertices1[1]),
                                c = tf(tri.m_vertices1[2]);
                btVector3 n = (b - a).cross(c - a);
                const float len = n.length();
                if (len < 1e-8f) return false;
                n /= len;
                if (n.y() < 0) n = -n;  // two-sided: the face that looks up
                if (n.y() < walkable || n.y() < 1e-3f) return false;
                // The axis crosses the triangle where its top-down projection contains the axis.
                auto side = [&](const btVector3& p, const btVector3& q) {
                    return (q.x() - p.x()) * (axis.z() - p.z()) - (q.z() - p.z()) * (axis.x() - p.x());
                };
                const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
                const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
                if (!inside) return false;
                // A surface crossing the axis in the upper sphere is a ceiling the head touches:
                // pushed out the usual way, not climbed onto.
                const float crossY =
                    a.y() - (n.x() * (axis.x() - a.x()) + n.z() * (axis.z() - a.z())) / n.y();
                if (crossY > topY) return false;
                lift = std::max(lift, (radius - (bottom - a).dot(n)) / n.y());
                return true;
            }
        } cb;
        Impl::SweepCallback filter;
        filter.self = &self;
        filter.selfRoot = &cc.transform();
        filter.selfLayer = cc.gameObject().layer();
        filter.impl = &impl;
        cb.filter = &filter;
        cb.probe = &probe;
        cb.axis = ToBt(pos);
        cb.bottom = ToBt(pos - Vector3::up() * halfSpine);
        cb.radius = r;
        cb.topY = pos.y + halfSpine;
        cb.walkable = walkable;
        impl.PrepareTrees();
        btVector3 lo, hi;
        probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
        float below = 0;  // how far the capsule's lowest point is under a height field's surface
        for (int t : {SolidResting, SolidMoving})
            impl.ForEachInBox(t, lo, hi, [&](Entry* e) {
                if (!filter.Wants(e)) return;
                if (e->collider->shape() == ColliderShape::Terrain) {
                    const auto& terrain = static_cast<const TerrainCollider&>(*e->collider);
                    const Vector3 o = terrain.transform().position();
                    if (terrain.IsValid() && pos.x >= o.x && pos.z >= o.z && pos.x <= o.x + terrain.size.x &&
                        pos.z <= o.z + terrain.size.z)
                        below = std::max(below, terrain.SampleHeight(pos) - (pos.y - halfSpine - r));
                }
                impl.Bullet().world.contactPairTest(&probe, &e->object, cb);
            });
        const float up = std::max(cb.lift, below);
        if (up > 1e-4f) {
            pos.y += up;
            continue;
        }
        if (cb.deepest <= 0) break;
        pos += FromBt(cb.push);
    }
    return pos;
}

}  // namespace

int Impl::MoveCharacter(CharacterController& cc, Vector3 delta, float dt) {
    Entry* e = cc.entry_;
    if (!e) return cc.flags_;
    SyncForQuery();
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
    const float walkable = std::cos(Mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    Vector3 start = t.position() + centerOffset;
    Vector3 pos = Depenetrate(*this, *e, cc, start, walkable);
    int flags = 0;
    bool wasGrounded = (cc.flags_ & CollisionFlags::Below) != 0;

    // Moves along `dir` by up to `dist`, stopping `skin` short of what it meets.
    auto advance = [&](Vector3 dir, float dist, SweepResult* hitOut) -> float {
        SweepResult s = Sweep(*this, *e, cc, pos, dir, dist + skin);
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
    float stepUp = walking && wasGrounded && delta.y <= 0 ? std::min(std::max(cc.stepOffset, 0.0f), h) : 0.0f;

    // Up: the rising part and the step height.
    float steppedUp = 0;
    if (rise + stepUp > 0) {
        SweepResult s;
        float moved = advance(up, rise + stepUp, &s);
        if (s.hit) flags |= CollisionFlags::Above;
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
        if (Vector3::Dot(n, up) < walkable) {
            flags |= CollisionFlags::Sides;
            n.y = 0;
            n = n.Normalized();
            if (n.SqrMagnitude() == 0) break;
        }
        Vector3 rest = dir * (dist - moved);
        remaining = rest - n * Vector3::Dot(rest, n);
        if (Vector3::Dot(remaining, horizontal) <= 0) break;  // no sliding back
    }

    // Down: the falling part, the step taken, and a probe of the skin for ground contact.
    float down = fall + steppedUp;
    {
        SweepResult s;
        advance(-up, down, &s);
        if (s.hit && Vector3::Dot(s.normal, up) > 1e-3f) {
            flags |= CollisionFlags::Below;
            if (Vector3::Dot(s.normal, up) < walkable && fall > 0) {
                // Too steep to stand on: the rest of the fall slides down the slope.
                Vector3 n = s.normal;
                Vector3 rest = -up * std::max(0.0f, fall - (start.y - pos.y));
                Vector3 slide = rest - n * Vector3::Dot(rest, n);
                float sd = slide.Magnitude();
                if (sd > 1e-6f) advance(slide / sd, sd, nullptr);
            }
        }
    }

    Vector3 moved = pos - start;
    if (moved.Magnitude() >= cc.minMoveDistance || (flags & CollisionFlags::Below)) {
        t.SetPosition(pos - centerOffset);
    } else {
        pos = start;
        moved = {};
    }
    cc.flags_ = flags;
    cc.velocity_ = dt > 0 ? moved / dt : Vector3{};
    // The new pose reaches the world with the next query or step, as any move does.
    return flags;
}

int PhysicsWorld::MoveCharacter(CharacterController& cc, Vector3 delta) {
    return impl_->MoveCharacter(cc, delta, cc.GetContext().Time().deltaTime);
}

}  // namespace engine
