// Scene queries: the trees of entries they walk, and rays, sphere casts and overlaps.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

namespace physics_detail {

// Decides whether a solid query may report an entry. Null goes first because the tests after it
// read the entry.
bool QueryFilter::Accept(const Entry* e) const {
    if (!e || e->role == Role::Trigger || !e->inWorld) return false;
    // A character skips the isTrigger test below, in step with RoleOf, which returns
    // Role::Character before it looks at isTrigger.
    const Collider& c = *e->collider;
    // Flags flipped since the last sync already count.
    if (c.isTrigger && c.shape() != ColliderShape::Character) return false;
    // A character with detectCollisions off is hidden from queries, although its entry may still
    // sit in a tree.
    if (c.shape() == ColliderShape::Character && !static_cast<const CharacterController&>(c).detectCollisions)
        return false;
    int layer = c.gameObject().layer();
    // The range test has to come before the shift, since shifting a 32-bit value by a negative
    // count or by more than 31 is undefined. The unsigned cast keeps bit 31 usable. With mask 5
    // (bits 0 and 2), layers 0 and 2 pass and layer 1 is refused.
    if (layer < 0 || layer > 31 || (static_cast<unsigned>(mask) & (1u << layer)) == 0) return false;
    // A null list excludes nothing, and null elements are skipped. One listed object that is an
    // ancestor of the collider is enough to drop it.
    if (ignore)
        for (const GameObject* g : *ignore)
            if (g && c.transform().IsChildOf(g->transform())) return false;
    return true;
}

}  // namespace physics_detail

namespace {

// True when `point` lies strictly inside a convex collider (rays and casts from inside skip it).
bool Contains(const Entry& e, const btVector3& point) {
    // The point is taken into the shape's own frame, where the box faces are axis-aligned.
    // Bullet's transform has no scale, so lengths measured there are world lengths.
    btVector3 p = e.object.getWorldTransform().invXform(point);
    // The shape is shrunk by eps, so a point on the surface or within rounding of it counts as
    // outside. For a half extent of 0.5, a coordinate of 0.49995 is still not inside.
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
            // The height is clamped to the core segment. With axis 1, half 1 and p = (0, 3, 0), q
            // becomes (0, 1, 0) and the distance compared with the radius is 2.
            q[axis] = std::clamp(static_cast<float>(p[axis]), -half, half);
            return (p - q).length() < c->getRadius() - eps;
        }
        // Meshes and height fields are treated as surfaces without an inside, so hits on them are
        // not dropped for where the ray starts.
        default:
            return false;
    }
}

// Slab test of a ray (from + t * d, t in [0, limit]) against a box: where it enters, or -1.
float RayEntersBox(const btVector3& from, const btVector3& inv, const bool* flat, float limit,
                   const btVector3& lo, const btVector3& hi) {
    // [t0, t1] is the part of the ray still inside all slabs tested so far. Starting t0 at 0 makes
    // a ray that begins inside the box enter at 0. For from.x = 0, d.x = 10 and a box from 2 to 4
    // in x, the slab gives 0.2 to 0.4 and the entry is 0.2.
    float t0 = 0, t1 = limit;
    for (int i = 0; i < 3; ++i) {
        // The ray does not move along a flat axis and inv holds 0 there, so the start alone
        // decides: outside the slab it misses for good, inside it the axis sets no bound.
        if (flat[i]) {
            if (from[i] < lo[i] || from[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - from[i]) * inv[i], b = (hi[i] - from[i]) * inv[i];
        // A ray running towards negative coordinates meets the high face first, so the two
        // crossings are put in order.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

}  // namespace

// --- Trees ------------------------------------------------------------------------------------------

btDbvtVolume Impl::VolumeOf(const Entry& e) const {
    // The leaf box is the shape's world box grown by kTreeMargin on each side. It may be too large
    // but must not be too small, because an exact test follows for each leaf that is reached and
    // none for a leaf that is missed.
    btVector3 lo, hi;
    e.shape->getAabb(e.object.getWorldTransform(), lo, hi);
    btVector3 m(kTreeMargin, kTreeMargin, kTreeMargin);
    return btDbvtVolume::FromMM(lo - m, hi + m);
}

// e.leaf and e.tree change together, as the leaf must be removed from the tree that owns it.
// Calling this for an entry without a leaf is harmless.
void Impl::LeaveTree(Entry& e) {
    if (e.leaf) trees[e.tree].remove(e.leaf);
    e.leaf = nullptr;
    e.tree = NoTree;
}

// Puts the entry in the tree that fits its role and motion, or takes it out. movedNow tells that
// the pose has just changed.
void Impl::PlaceInTree(Entry& e, bool movedNow) {
    // An entry whose shape failed to build (valid is false) must have no leaf, since the queries
    // use e.shape of a leaf's entry without a null test.
    if (!e.inWorld || !e.valid) {
        LeaveTree(e);
        return;
    }
    bool bodyless = !IsMoving(e);
    // A move without a moving body restarts the rest count, which sends the entry to the moving
    // tree until SettleRestless has counted it back. The restless flag keeps it from being listed
    // twice. Fresh entries are exempt, so placing a new collider does not by itself count as a
    // move.
    if (bodyless && movedNow && !e.fresh) {
        e.restSteps = 0;
        if (!e.restless) {
            e.restless = true;
            restless.push_back(&e);
        }
    }
    bool moving = !bodyless || e.restSteps < kRestSteps;
    // This relies on the enum order: each moving tree must directly follow its resting tree, so
    // that adding 1 selects it.
    int want = (e.role == Role::Trigger ? TriggerResting : SolidResting) + (moving ? 1 : 0);
    btDbvtVolume v = VolumeOf(e);
    // In the same tree the leaf is kept and only refitted. Otherwise it is removed from the old
    // tree before the new insert, so an entry has at most one leaf.
    if (e.leaf && e.tree == want) {
        trees[want].update(e.leaf, v);
    } else {
        LeaveTree(e);
        // The leaf stores the address of the entry, so the entry must not move in memory or be
        // destroyed while it has a leaf.
        e.leaf = trees[want].insert(v, &e);
        e.tree = static_cast<Tree>(want);
    }
    // Refits count as inserts too, because Bullet's update takes the leaf out and inserts it
    // again, which wears the tree in the same way.
    if (!moving) ++insertsSinceBuild[want];
}

void Impl::PrepareTrees() {
    // The resting trees are rebuilt top-down once a good part of them came by single inserts
    // (a scene's load, a batch of colliders settling), so they never degrade like an
    // incrementally built tree.
    for (int t : {SolidResting, TriggerResting}) {
        int inserts = insertsSinceBuild[t];
        if (inserts == 0) continue;
        // The limit is one eighth of the leaves: with 80 leaves, 10 inserts cause a rebuild and 9
        // do not. A rebuild replaces the inner nodes but keeps the leaves, so the stored e.leaf
        // pointers stay good, while pointers to inner nodes must not be held across this call.
        if (inserts * 8 >= trees[t].m_leaves) trees[t].optimizeTopDown();
        // The count is cleared even without a rebuild, so small batches do not add up from one
        // call to the next.
        insertsSinceBuild[t] = 0;
    }
}

// Advances the rest count of the listed entries and compacts the list in place. keep never passes
// the read position, so no unread element is overwritten.
void Impl::SettleRestless() {
    size_t keep = 0;
    for (Entry* e : restless) {
        // Dead entries and those that now have a moving body leave the list. Clearing the flag
        // lets PlaceInTree list the entry again later.
        if (e->dead || IsMoving(*e)) {
            e->restless = false;
            continue;
        }
        if (++e->restSteps < kRestSteps) {
            restless[keep++] = e;
            continue;
        }
        e->restless = false;
        // movedNow must be false here: true would restart the count and push onto restless while
        // this loop iterates over it. With restSteps at kRestSteps, the entry now goes to its
        // resting tree.
        PlaceInTree(*e, false);
    }
    restless.resize(keep);
}

// Cuts a long or infinite distance to a finite one that still reaches past everything in the
// trees: the distance to the centre of the joint bounds, plus half their diagonal, plus 1. From 10
// units off a centre with diagonal 4, that is 10 + 2 + 1 = 13. Short end points keep ray fractions
// precise.
float Impl::ClampLength(Vector3 origin, float maxDistance) {
    bool any = false;
    btVector3 lo, hi;
    // Trigger trees are included although solid queries skip them; that can lengthen the ray but
    // not cut off a solid.
    for (auto& tree : trees) {
        if (!tree.m_root) continue;
        if (!any) {
            lo = tree.m_root->volume.Mins();
            hi = tree.m_root->volume.Maxs();
            any = true;
        } else {
            lo.setMin(tree.m_root->volume.Mins());
            hi.setMax(tree.m_root->volume.Maxs());
        }
    }
    // With nothing to hit, any finite length will do.
    if (!any) return std::min(maxDistance, 1.0f);
    btVector3 o = ToBt(origin);
    btVector3 c = (lo + hi) * 0.5f;
    float reach = (o - c).length() + (hi - lo).length() * 0.5f + 1.0f;
    // Bounds that overflow or hold NaN would make the end point unusable, so a large finite reach
    // stands in.
    if (!std::isfinite(reach)) reach = 1e6f;
    return std::min(maxDistance, reach);
}

// --- Rays -------------------------------------------------------------------------------------------

struct Impl::RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    // from and to are set by RayQuery before the walk. They are kept here because Test, Analytic
    // and addSingleResult need the world-space segment.
    btVector3 from;
    // false keeps the closest hit alone, in hits[0]; true keeps one hit per entry. It must be set
    // before RayQuery, as Limit() depends on it during the walk.
    bool all = false;
    // fraction runs from 0 to 1 along the segment during the walk. RayQuery turns it into a
    // distance at its end.
    std::vector<RayHitRecord> hits;
    btVector3 to;
    // Rays through the tree's boxes stop at the nearest hit so far.
    float Limit() const { return all ? 1.0f : m_closestHitFraction; }
    // Boxes and spheres are tested here, exactly and much faster than Bullet's general
    // convex cast; other shapes go on to Bullet.
    // Boxes and spheres are tested here, exactly and much faster than Bullet's general convex
    // cast; other shapes go on to Bullet.
    void Test(Entry* e) {
        if (!filter.Accept(e)) return;
        int type = e->shape->getShapeType();
        // Height fields go to the grid walk in TerrainRaycast, which gets the current limit so
        // that a farther hit is not returned.
        if (type == TERRAIN_SHAPE_PROXYTYPE) {
            float t;
            btVector3 n;
            if (TerrainRaycast(*e, from, to, all ? 1.0f : m_closestHitFraction, &t, &n)) Record(e, t, n);
            return;
        }
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) {
            // Bullet reports its hits back through addSingleResult of this same object.
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &e->object,
                                            e->shape.get(), e->object.getWorldTransform(), *this);
            return;
        }
        float t;
        btVector3 n;
        // This path does not pass through addSingleResult, so Analytic has to reject rays that
        // start inside the shape by itself.
        if (Analytic(*e, type, &t, &n)) Record(e, t, n);
    }
    bool Analytic(const Entry& e, int type, float* fraction, btVector3* normal) const {
        const btTransform& w = e.object.getWorldTransform();
        // The ray is moved into the shape's frame. The transpose of a rotation is its inverse, and
        // d keeps the full segment length, so the t values found here are already fractions of the
        // ray.
        btVector3 o = w.invXform(from);
        btVector3 d = w.getBasis().transpose() * (to - from);
        if (type == SPHERE_SHAPE_PROXYTYPE) {
            float r = static_cast<const btSphereShape*>(e.shape.get())->getRadius();
            // These are the terms of a t² + 2 b t + c = 0. For o = (-5, 0, 0), d = (10, 0, 0) and
            // r = 1: a = 100, b = -50, c = 24, disc = 100, so t = (50 - 10) / 100 = 0.4, which is
            // x = -1.
            float a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
            if (c < 0 || a <= 0) return false;  // starts inside: not reported
            float disc = b * b - a * c;
            if (disc < 0) return false;
            float t = (-b - std::sqrt(disc)) / a;
            // A negative t means that the sphere lies behind the start. Of the two roots the
            // smaller one is used, which is the entry point.
            if (t < 0 || t > m_closestHitFraction) return false;
            *fraction = t;
            *normal = w.getBasis() * ((o + d * t) / r);
            return true;
        }
        btVector3 h = static_cast<const btBoxShape*>(e.shape.get())->getHalfExtentsWithMargin();
        // The slab test again, but this one also remembers which face was entered, for the normal.
        // axis stays -1 until a face is crossed after the start.
        float tmin = 0, tmax = 1;
        int axis = -1;
        float sign = 0;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            // One axis outside the slightly shrunken slab is enough for the start to count as not
            // inside.
            if (std::fabs(o[i]) >= h[i] - 1e-4f) inside = false;
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < -h[i] || o[i] > h[i]) return false;
                continue;
            }
            float inv = 1.0f / d[i];
            float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
            // s is the sign of the entry face's normal. Moving towards positive the ray enters by
            // the low face, hence -1; a swap means the opposite. With o.x = -3, d.x = 10 and h.x =
            // 1, t0 = 0.2, t1 = 0.4 and the normal is -x.
            float s = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            // The box is entered at the last of the slab entries, so the largest t0 gives both the
            // hit and its face.
            if (t0 > tmin) {
                tmin = t0;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t1);
            if (tmin > tmax) return false;
        }
        // Without an entry face there is no normal to report, so such a ray gives no hit. In all
        // mode m_closestHitFraction stays at its initial 1 and excludes nothing on the segment.
        if (inside || axis < 0 || tmin > m_closestHitFraction) return false;
        btVector3 ln(0, 0, 0);
        ln[axis] = sign;
        *fraction = tmin;
        *normal = w.getBasis() * ln;
        return true;
    }
    void Record(Entry* e, float fraction, const btVector3& n) {
        // In all mode an entry keeps one record, that of its nearest hit.
        if (all) {
            for (auto& h : hits)
                if (h.entry == e) {
                    if (fraction < h.fraction) h = {e, fraction, n};
                    return;
                }
            hits.push_back({e, fraction, n});
            return;
        }
        // hits.empty() lets in a first hit at exactly the end of the ray, where fraction equals
        // the initial limit of 1. Between equal fractions recorded here the lower serial wins, so
        // that the order of the tree walk does not decide.
        if (fraction < m_closestHitFraction || hits.empty() ||
            (fraction == m_closestHitFraction && e->serial < hits[0].entry->serial)) {
            // Lowering this value is what makes Limit() prune the rest of the walk.
            m_closestHitFraction = fraction;
            m_collisionObject = &e->object;
            hits.assign(1, {e, fraction, n});
        }
    }
    // Bullet may call this several times for one mesh, once per triangle it finds. The returned
    // fraction is the limit Bullet uses from then on.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Entry* e = EntryOf(r.m_collisionObject);
        // Returning the unchanged limit drops the hit without shortening the ray, so whatever lies
        // behind the shape can still be found.
        if (!e || Contains(*e, from)) return m_closestHitFraction;
        // Bullet gives some normals in the shape's frame; those are rotated into the world here,
        // so hits always holds world normals.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (all) {
            for (auto& h : hits)
                if (h.entry == e) {
                    if (r.m_hitFraction < h.fraction) h = {e, r.m_hitFraction, n};
                    // The limit is not lowered in all mode, so Bullet goes on to the other
                    // triangles and a nearer one can still replace this record.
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

// Walks the solid trees with the callback. On bad input it returns with cb.hits empty, which the
// callers read as a miss.
void Impl::RayQuery(Vector3 origin, Vector3 direction, float maxDistance, RayCallback& cb) {
    Vector3 dir = direction.Normalized();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (!origin.IsFinite() || dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return;
    PrepareTrees();
    // The clamp makes cb.to finite even for an infinite maxDistance.
    float length = ClampLength(origin, maxDistance);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    btVector3 d = cb.to - cb.from;
    btVector3 inv;
    bool flat[3];
    for (int i = 0; i < 3; ++i) {
        // Near-zero components are marked rather than inverted, which would give huge or infinite
        // values in the box test.
        flat[i] = std::fabs(d[i]) < 1e-12f;
        inv[i] = flat[i] ? 0.0f : 1.0f / d[i];
    }
    // Nearer boxes first, so that the closest hit found so far cuts off most of the trees.
    auto enter = [&](const btDbvtNode* n) {
        return RayEntersBox(cb.from, inv, flat, cb.Limit(), n->volume.Mins(), n->volume.Maxs());
    };
    // An explicit stack of nodes with the fraction at which the ray enters them. It is empty again
    // when each tree is done, so both trees share it.
    std::vector<std::pair<const btDbvtNode*, float>> open;
    open.reserve(64);
    // Trigger trees are not walked at all. The limit found in the first tree carries over and
    // prunes the second.
    for (int t : {SolidResting, SolidMoving}) {
        const btDbvtNode* root = trees[t].m_root;
        if (!root) continue;
        float tr = enter(root);
        if (tr >= 0) open.push_back({root, tr});
        while (!open.empty()) {
            auto [n, tn] = open.back();
            open.pop_back();
            // The limit may have dropped since this node was pushed. The test is strict so that a
            // box entered at exactly the limit is still opened, as it may hold an equal hit with a
            // lower serial.
            if (tn > cb.Limit()) continue;
            if (n->isleaf()) {
                cb.Test(static_cast<Entry*>(n->data));
                continue;
            }
            const btDbvtNode* a = n->childs[0];
            const btDbvtNode* b = n->childs[1];
            float ta = enter(a), tb = enter(b);
            // A missed child has -1 and must not count as the nearer. For ta = 0.5 and tb = 0.2
            // the two are swapped.
            if (ta < 0 || (tb >= 0 && tb < ta)) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            // a is the nearer of the children the ray enters.
            if (tb >= 0) open.push_back({b, tb});
            // Pushed last, so popped first: the nearer child is searched before the farther one.
            if (ta >= 0) open.push_back({a, ta});
        }
    }
    // From here on fraction is in world units: 0.25 of a 40 unit ray reads 10.
    // m_closestHitFraction is left as a fraction.
    for (auto& h : cb.hits) h.fraction *= length;  // now a distance
}

// --- Casts and overlaps -------------------------------------------------------------------------------

void Impl::SweepQuery(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                      SweepCallback& cb) {
    // Collects candidates from one box around the start and end poses of the shape, then runs
    // Bullet's convex cast on each. A long diagonal cast has a large box and so many candidates.
    PrepareTrees();
    btVector3 lo, hi, lo2, hi2;
    shape.getAabb(from, lo, hi);
    shape.getAabb(to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    for (int t : {SolidResting, SolidMoving})
        ForEachInBox(t, lo, hi, [&](Entry* e) {
            // The cheap filter runs before the costly cast.
            if (!cb.Wants(e)) return;
            btCollisionWorld::objectQuerySingle(&shape, from, to, &e->object, e->shape.get(),
                                                e->object.getWorldTransform(), cb, 0);
        });
}

// Runs Bullet's narrow phase on this one pair; the probe does not have to be added to the world.
// The answer is whether the collector found a contact.
bool Impl::Overlaps(btCollisionObject& probe, Entry& e) {
    ContactCollector cc;
    cc.self = &probe;
    Bullet().world.contactPairTest(&probe, &e.object, cc);
    return !cc.found.empty();
}

// Copies what the caller sees out of the entry. The normal is normalized here, so callers may pass
// one of any length.
void Impl::FillHit(RaycastHit& hit, Entry& e, Vector3 point, Vector3 normal, float distance) {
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
    // For a collider attached to a Rigidbody this is the body's transform, which may be a parent
    // of the collider's; hit.collider still names the exact part that was struck.
    hit.transform = Ref<Transform>(rb ? &rb->transform() : &c.transform());
    hit.root = Ref<Transform>(c.transform().root());
}

// --- The queries ----------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, const std::vector<const GameObject*>* ignore) {
    // The sync comes before the trees are read, here and in the other queries, so that the walk
    // sees current entries.
    impl_->SyncForQuery();
    Impl::RayCallback cb;
    cb.filter.mask = layerMask;
    cb.filter.ignore = ignore;
    impl_->RayQuery(origin, direction, maxDistance, cb);
    // Also the way out for a zero direction or bad distance, which RayQuery refuses.
    if (cb.hits.empty()) return false;
    if (hit) {
        auto& h = cb.hits[0];
        Vector3 dir = direction.Normalized();
        // h.fraction is a distance by now, so it scales the unit direction directly.
        Impl::FillHit(*hit, *h.entry, origin + dir * h.fraction, FromBt(h.normal), h.fraction);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask) {
    impl_->SyncForQuery();
    Impl::RayCallback cb;
    cb.all = true;
    cb.filter.mask = layerMask;
    impl_->RayQuery(origin, direction, maxDistance, cb);
    // Hits arrive in tree order. Sorting by distance and then serial gives the same list for the
    // same hits, however the trees are built.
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
    // Arguments are checked before the sync, so a bad call costs nothing and no unusable sphere
    // reaches Bullet.
    if (!origin.IsFinite() || !(radius > 0) || !std::isfinite(radius) || dir.SqrMagnitude() == 0 ||
        !(maxDistance > 0))
        return false;
    impl_->SyncForQuery();
    float length = impl_->ClampLength(origin, maxDistance);
    btSphereShape sphere(radius);
    Impl::SweepCallback cb;
    // All hits are collected rather than the nearest one, because the nearest may be dropped below
    // for overlapping the sphere at its start.
    cb.all = true;
    cb.filter.mask = layerMask;
    cb.dir = ToBt(dir);
    impl_->SweepQuery(sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                      btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * length)), cb);
    // A stand-alone object with the sphere at its start pose, for the overlap test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    const Impl::SweepCallback::Rec* best = nullptr;
    // The exact overlap test is made just for hits within one diameter of the start: with radius
    // 0.5, those at a distance of up to 1.
    for (auto& h : cb.hits) {
        // A collider the sphere already overlaps at the start is not reported.
        if (h.fraction * length <= 2 * radius && impl_->Overlaps(probe, *h.entry)) continue;
        // The nearest remaining hit wins, and equal fractions go to the lower serial.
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
    impl_->SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    QueryFilter filter;
    filter.mask = layerMask;
    std::vector<Entry*> found;
    // The lambda holds filter by reference, which is fine as long as it is used during this call.
    impl_->Touching(
        probe, [&](const Entry* e) { return filter.Accept(e); }, found, false);
    // Ordered by serial, so the result does not depend on the layout of the trees.
    std::sort(found.begin(), found.end(), [](Entry* a, Entry* b) { return a->serial < b->serial; });
    // These are plain pointers that own nothing; they must not outlive the colliders.
    for (Entry* e : found) out.push_back(e->collider);
    return out;
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, int layerMask) {
    if (!center.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return false;
    impl_->SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    QueryFilter filter;
    filter.mask = layerMask;
    std::vector<Entry*> found;
    // Only whether found is empty matters, so nothing is sorted.
    impl_->Touching(
        probe, [&](const Entry* e) { return filter.Accept(e); }, found, true);
    return !found.empty();
}

}  // namespace engine
