// Character-controller moves: capsule sweeps against the query trees, sliding and stepping.
#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/CharacterController.h"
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
Vector3 Depenetrate(Impl& impl, Entry& self, const CharacterController& cc, Vector3 pos) {
    btCollisionObject probe;
    probe.setCollisionShape(self.sweepShape.get());
    for (int iter = 0; iter < 4; ++iter) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        struct Cb : btCollisionWorld::ContactResultCallback {
            Impl::SweepCallback* filter;
            const btCollisionObject* probe;
            btVector3 push{0, 0, 0};
            float deepest = 0;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper* w1, int, int) override {
                float d = cp.getDistance();
                if (d >= -1e-4f) return 0;
                const bool probeFirst = w0->getCollisionObject() == probe;
                // Another character's body does not push this one out: a network copy of a
                // player follows its owner's pose a little late, so two characters pushing out of
                // each other's late copies would chase one another for as long as they touch.
                // The sweeps still stop a character walking into another.
                if (const Entry* other = Impl::EntryOf((probeFirst ? w1 : w0)->getCollisionObject());
                    other && other->collider &&
                    other->collider->gameObject().GetComponentInParent<CharacterController>())
                    return 0;
                btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                if (-d > deepest) {
                    deepest = -d;
                    push = n * -d;
                }
                return 0;
            }
        } cb;
        Impl::SweepCallback filter;
        filter.self = &self;
        filter.selfRoot = &cc.transform();
        filter.selfLayer = cc.gameObject().layer();
        filter.impl = &impl;
        cb.filter = &filter;
        cb.probe = &probe;
        impl.PrepareTrees();
        btVector3 lo, hi;
        probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
        for (int t : {SolidResting, SolidMoving})
            impl.ForEachInBox(t, lo, hi, [&](Entry* e) {
                if (filter.Wants(e)) impl.Bullet().world.contactPairTest(&probe, &e->object, cb);
            });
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
    Vector3 pos = Depenetrate(*this, *e, cc, start);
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
