// The fixed step: poses in, Bullet's step, bodies out, then new contacts and trigger pairs and
// their callbacks.
#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

namespace {

// Every object that hears about a contact of `c`: its own, and its body's when that is another.
// Only components whose type overrides the callback (`bit`) are called; the others would do
// nothing. `scratch` holds the targets above its current top, so nothing is allocated once it
// has grown.
template <class Fn>
void DeliverTo(std::vector<Ref<Component>>& scratch, Collider& c, uint8_t bit, Fn&& fn) {
    const size_t base = scratch.size();
    GameObject& go = c.gameObject();
    for (auto& comp : go.components())
        if (comp->contactCallbacks() & bit) scratch.emplace_back(comp.get());
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &go)
            for (auto& comp : rb->gameObject().components())
                if (comp->contactCallbacks() & bit) scratch.emplace_back(comp.get());
    for (size_t i = base; i < scratch.size(); ++i)
        if (Component* comp = scratch[i].Get()) fn(*comp);
    scratch.erase(scratch.begin() + static_cast<std::ptrdiff_t>(base), scratch.end());
}

// A cheap answer for the common trigger pairs, before Bullet's GJK/EPA test: 1 when the two
// certainly overlap, 0 when they are certainly apart, -1 to ask Bullet. Only boxes, spheres
// and capsules are judged, each through a box that holds it (for "apart": the boxes are
// separated along one of their six face normals by more than the touching distance) and
// through its centre, a point of the shape (for "overlap": that point lies inside the other
// shape shrunk by its rounding margin). Both answers hold for Bullet's own shapes, which lie
// within the exact boxes and contain the shrunk ones, so only pairs near the boundary are
// left to the exact test; the pairs' outcomes do not change.
struct QuickShape {
    int kind = -1;  // BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE
    btVector3 center;
    btMatrix3x3 basis;
    btVector3 half;     // of the box that holds the shape, in its own frame
    float inner = 0;    // sphere or capsule: radius; box: margin
    int up = 1;         // capsule axis
    float segHalf = 0;  // capsule: half the segment's length
};

bool DescribeQuick(const Entry& e, QuickShape& q) {
    const btCollisionShape* shape = e.shape.get();
    if (!shape) return false;
    const btTransform& tr = e.object.getWorldTransform();
    q.center = tr.getOrigin();
    q.basis = tr.getBasis();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* b = static_cast<const btBoxShape*>(shape);
            q.kind = BOX_SHAPE_PROXYTYPE;
            q.half = b->getHalfExtentsWithMargin();
            q.inner = b->getMargin();
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            q.kind = SPHERE_SHAPE_PROXYTYPE;
            q.half = btVector3(r, r, r);
            q.inner = r;
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            float r = c->getRadius();
            q.kind = CAPSULE_SHAPE_PROXYTYPE;
            q.up = c->getUpAxis();
            q.segHalf = c->getHalfHeight();
            q.half = btVector3(r, r, r);
            q.half[q.up] += q.segHalf;
            q.inner = r;
            return true;
        }
        default:
            return false;
    }
}

// Whether world point p lies inside q with `gap` to spare.
bool PointDeepInside(const QuickShape& q, const btVector3& p, float gap) {
    btVector3 local = (p - q.center) * q.basis;  // the basis' transpose times the offset
    switch (q.kind) {
        case BOX_SHAPE_PROXYTYPE: {
            float g = q.inner + gap;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(local[i]) >= q.half[i] - g) return false;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() < q.inner - gap;
        case CAPSULE_SHAPE_PROXYTYPE: {
            float along = std::clamp(static_cast<float>(local[q.up]), -q.segHalf, q.segHalf);
            local[q.up] -= along;
            return local.length() < q.inner - gap;
        }
        default:
            return false;
    }
}

int QuickTouch(const Entry& a, const Entry& b) {
    QuickShape qa, qb;
    if (!DescribeQuick(a, qa) || !DescribeQuick(b, qb)) return -1;
    // Well beyond the touching distance and the solver's tolerances.
    constexpr float kApart = 4 * kTouch;
    constexpr float kInside = 0.01f;
    btVector3 d = qb.center - qa.center;
    for (int s = 0; s < 2; ++s) {
        const btMatrix3x3& axes = s == 0 ? qa.basis : qb.basis;
        for (int i = 0; i < 3; ++i) {
            btVector3 axis(axes[0][i], axes[1][i], axes[2][i]);
            float ra = 0, rb = 0;
            for (int k = 0; k < 3; ++k) {
                ra += std::fabs(axis.dot(btVector3(qa.basis[0][k], qa.basis[1][k], qa.basis[2][k]))) *
                      qa.half[k];
                rb += std::fabs(axis.dot(btVector3(qb.basis[0][k], qb.basis[1][k], qb.basis[2][k]))) *
                      qb.half[k];
            }
            if (std::fabs(axis.dot(d)) > ra + rb + kApart) return 0;
        }
    }
    if (PointDeepInside(qa, qb.center, kInside) || PointDeepInside(qb, qa.center, kInside)) return 1;
    return -1;
}

// The trigger pairs of this step. Every collider that can move queries the trees around it for
// triggers (and, when it is a trigger itself, for solids); a pair needs a moving side, so two
// resting colliders are never tested. When only some entries changed since the last step
// (m.allPairsDirty clear), only those query, and last step's pairs between unchanged entries
// are kept as they were: their answer cannot differ. Either way the result, sorted by key, is
// the one a full search would give. Fills m.pairScratch.
void FindTriggerPairs(Impl& m) {
    auto& pairs = m.foundScratch;
    pairs.clear();
    auto consider = [&](Entry& t, Entry& o) {
        // t is a trigger; o anything else present.
        if (&o == &t || !o.inWorld || !t.inWorld) return;
        if (!Impl::IsMoving(t) && !Impl::IsMoving(o)) return;
        if (t.owner && t.owner == o.owner) return;
        if (!m.LayersCollide(Impl::LayerOf(t), Impl::LayerOf(o))) return;
        PairKey key{t.serial, o.serial};
        if (o.role == Role::Trigger) key = {std::min(t.serial, o.serial), std::max(t.serial, o.serial)};
        int quick = QuickTouch(t, o);
        if (quick == 0) return;
        if (quick < 0) {
            ContactCollector cc;
            cc.self = &t.object;
            m.Bullet().world.contactPairTest(&t.object, &o.object, cc);
            if (cc.found.empty()) return;
        }
        Entry* first = t.serial == key.a ? &t : &o;
        Entry* second = first == &t ? &o : &t;
        pairs.push_back({key, first->ref, second->ref});
    };
    m.PrepareTrees();
    const bool full = m.allPairsDirty;
    auto& movers = m.moverScratch;
    movers.clear();
    if (full) {
        for (auto& up : m.entries) {
            Entry& e = *up;
            if (e.inWorld && e.leaf && Impl::IsMoving(e)) movers.push_back(&e);
        }
    } else {
        // A changed resting collider queries too: its pairs with unchanged movers are its own.
        for (Entry* e : m.pairDirty)
            if (e->inWorld && e->leaf) movers.push_back(e);
    }
    // The colliders of one body (a character's limbs, say) lie close together: the trigger
    // trees are walked once for the box around all of them, and each collider then takes the
    // triggers whose boxes overlap its own, the same ones its own walk would find.
    std::sort(movers.begin(), movers.end(),
              [](const Entry* a, const Entry* b) { return std::less<const Body*>()(a->owner, b->owner); });
    auto overlaps = [](const btDbvtVolume& a, const btDbvtVolume& b) {
        const btVector3 &ami = a.Mins(), &amx = a.Maxs(), &bmi = b.Mins(), &bmx = b.Maxs();
        return !(ami.x() > bmx.x() || amx.x() < bmi.x() || ami.y() > bmx.y() || amx.y() < bmi.y() ||
                 ami.z() > bmx.z() || amx.z() < bmi.z());
    };
    auto& near = m.triggerScratch;
    for (size_t i = 0; i < movers.size();) {
        size_t end = i + 1;
        if (movers[i]->owner)
            while (end < movers.size() && movers[end]->owner == movers[i]->owner) ++end;
        if (end - i == 1) {
            Entry& e = *movers[i];
            const btDbvtVolume& v = e.leaf->volume;
            for (int t : {TriggerResting, TriggerMoving})
                m.ForEachInBox(t, v.Mins(), v.Maxs(), [&](Entry* trig) { consider(*trig, e); });
        } else {
            btDbvtVolume all = movers[i]->leaf->volume;
            for (size_t k = i + 1; k < end; ++k) Merge(all, movers[k]->leaf->volume, all);
            near.clear();
            for (int t : {TriggerResting, TriggerMoving})
                m.ForEachInBox(t, all.Mins(), all.Maxs(), [&](Entry* trig) { near.push_back(trig); });
            for (size_t k = i; k < end; ++k) {
                Entry& e = *movers[k];
                for (Entry* trig : near)
                    if (overlaps(trig->leaf->volume, e.leaf->volume)) consider(*trig, e);
            }
        }
        for (size_t k = i; k < end; ++k) {
            Entry& e = *movers[k];
            if (e.role != Role::Trigger) continue;
            const btDbvtVolume& v = e.leaf->volume;
            for (int t : {SolidResting, SolidMoving})
                m.ForEachInBox(t, v.Mins(), v.Maxs(), [&](Entry* o) { consider(e, *o); });
        }
        i = end;
    }
    // Two queried colliders find each other from both sides.
    auto byKey = [](const TriggerPair& a, const TriggerPair& b) { return a.key < b.key; };
    std::sort(pairs.begin(), pairs.end(), byKey);
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                pairs.end());
    auto& out = m.pairScratch;
    out.clear();
    if (full) {
        out.swap(pairs);
    } else {
        // Last step's pairs whose sides both stayed as they were, merged with the new answers
        // (which all have a changed side, so the two never share a key).
        auto unchanged = [](const Ref<Collider>& r) {
            const Entry* e = Impl::EntryOf(r.Get());
            return e && !e->pairDirty;
        };
        // A kept pair is moved out: the caller reads only the keys of pairs that carry on.
        size_t k = 0;
        for (TriggerPair& p : m.triggerPairs) {
            if (!unchanged(p.trigger) || !unchanged(p.other)) continue;
            while (k < pairs.size() && pairs[k].key < p.key) out.push_back(std::move(pairs[k++]));
            out.push_back(std::move(p));
        }
        while (k < pairs.size()) out.push_back(std::move(pairs[k++]));
    }
    for (Entry* e : m.pairDirty) e->pairDirty = false;
    m.pairDirty.clear();
    m.allPairsDirty = false;
}

}  // namespace

void PhysicsWorld::FixedStep(Context&, float dt) {
    Impl& m = *impl_;
    if (!(dt > 0) || m.shuttingDown) return;
    if (!m.sim) {
        ++m.steps;  // nothing in this world yet
        return;
    }
    m.Step(dt);
}

void Impl::Step(float dt) {
    Impl& m = *this;
    ForgetDead();

    // 1. Poses, roles and shapes of what moved or changed; bodies take their colliders and state.
    SyncMoved(true);
    for (Entry* e : roleCheck)
        if (!e->dead) SyncEntry(*e, true);
    roleCheck.clear();
    // Every collider's fields (public, so edits are found by looking); layers only when some
    // object's layer was set since the last look.
    const uint64_t layerVersion = GameObject::LayerVersion();
    const bool readLayers = layerVersion != layerVersionSeen;
    layerVersionSeen = layerVersion;
    for (auto& e : entries)
        if (RawChanged(*e, readLayers)) SyncEntry(*e, true);
    for (Entry* e : freshEntries) e->fresh = false;
    freshEntries.clear();
    for (auto& b : bodies)
        if (b->dirty) RebuildBody(*b);
    retiredShapes.clear();
    for (auto& b : bodies) SyncBodyParameters(*b, dt);

    // 2. The step.
    Bullet().world.stepSimulation(dt, 0, dt);
    ++steps;
    for (auto& b : bodies) ReadBackBody(*b, dt);
    SyncMoved(false);
    SettleRestless();
    // Moving trees are edited in place all the time; a few passes a step keep them in shape.
    for (int t : {SolidMoving, TriggerMoving})
        if (trees[t].m_leaves > 0) trees[t].optimizeIncremental(1 + trees[t].m_leaves / 64);

    // Pairs of colliders switched off since the last step (also just now) end without an exit.
    PurgeDropped();

    // The events of this step, in the world's reused list (a callback that steps this world
    // again gets an empty one).
    std::vector<PendingEvent> events;
    events.swap(m.eventScratch);
    events.clear();

    // 3. Contacts that began this step.
    struct Touch {
        PairKey key;
        Entry* a;
        Entry* b;
        ContactPoint point;
    };
    std::vector<Touch> found;
    btCollisionDispatcher& dispatcher = m.Bullet().dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& cp = pm->getContactPoint(k);
            if (cp.getDistance() > kTouch) continue;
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
            bool swap = a->serial > b->serial;
            PairKey key = swap ? PairKey{b->serial, a->serial} : PairKey{a->serial, b->serial};
            // Normal on B points from B to A; store it as seen by the first of the pair.
            btVector3 n = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            found.push_back({key,
                             swap ? b : a,
                             swap ? a : b,
                             {FromBt(cp.getPositionWorldOnB()), FromBt(n), cp.getDistance()}});
        }
    }
    // By pair, points in the order Bullet gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Touch& x, const Touch& y) { return x.key < y.key; });
    std::vector<PairKey> touchingNow;
    for (size_t i = 0; i < found.size();) {
        size_t end = i;
        while (end < found.size() && found[end].key == found[i].key) ++end;
        PairKey key = found[i].key;
        touchingNow.push_back(key);
        size_t first = i;
        i = end;
        if (std::binary_search(m.touching.begin(), m.touching.end(), key)) continue;
        Entry* a = found[first].a;
        Entry* b = found[first].b;
        auto velocityOf = [](Entry* e) { return e->owner ? e->owner->preStepVelocity : Vector3{}; };
        auto make = [&](Entry* self, Entry* other, bool flip) {
            PendingEvent ev{PendingEvent::CollisionEnter, self->ref, other->ref, {}};
            Collider& oc = *other->collider;
            ev.collision.collider = other->ref;
            ev.collision.gameObject = Ref<GameObject>(&oc.gameObject());
            Rigidbody* orb = oc.attachedRigidbody();
            ev.collision.rigidbody = Ref<Rigidbody>(orb);
            ev.collision.transform = Ref<Transform>(orb ? &orb->transform() : &oc.transform());
            ev.collision.relativeVelocity = velocityOf(self) - velocityOf(other);
            for (size_t k = first; k < end; ++k) {
                ContactPoint p = found[k].point;
                if (flip) p.normal = -p.normal;
                ev.collision.contacts.push_back(p);
            }
            return ev;
        };
        events.push_back(make(a, b, false));
        events.push_back(make(b, a, true));
    }
    m.touching = std::move(touchingNow);

    // 4. Trigger pairs, from the current poses. Both lists are sorted by key: one walk over
    // the two tells the new pairs from the kept ones and the ended ones.
    FindTriggerPairs(m);
    std::vector<TriggerPair>& pairsNow = m.pairScratch;
    {
        size_t k = 0;
        for (auto& pair : pairsNow) {
            while (k < m.triggerPairs.size() && m.triggerPairs[k].key < pair.key) ++k;
            bool known = k < m.triggerPairs.size() && m.triggerPairs[k].key == pair.key;
            events.push_back({known ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter,
                              pair.trigger,
                              pair.other,
                              {}});
        }
        k = 0;
        for (auto& pair : m.triggerPairs) {
            while (k < pairsNow.size() && pairsNow[k].key < pair.key) ++k;
            bool still = k < pairsNow.size() && pairsNow[k].key == pair.key;
            if (!still && pair.trigger && pair.other)
                events.push_back({PendingEvent::TriggerExit, pair.trigger, pair.other, {}});
        }
    }
    m.triggerPairs.swap(pairsNow);

    // 5. Callbacks. A collider switched off by an earlier callback hears nothing more.
    auto& scratch = m.deliverScratch;
    for (auto& ev : events) {
        Collider* self = ev.self.Get();
        Collider* other = ev.other.Get();
        if (!self || !other) continue;
        bool exiting = ev.kind == PendingEvent::TriggerExit;
        if (!exiting && (!self->entry_ || !other->entry_)) continue;
        switch (ev.kind) {
            case PendingEvent::CollisionEnter:
                DeliverTo(scratch, *self, detail::kHearsCollisionEnter,
                          [&](Component& c) { c.OnCollisionEnter(ev.collision); });
                break;
            case PendingEvent::TriggerEnter:
            case PendingEvent::TriggerStay:
            case PendingEvent::TriggerExit: {
                uint8_t bit = ev.kind == PendingEvent::TriggerEnter  ? detail::kHearsTriggerEnter
                              : ev.kind == PendingEvent::TriggerStay ? detail::kHearsTriggerStay
                                                                     : detail::kHearsTriggerExit;
                auto call = [&](Component& c, Collider& arg) {
                    if (ev.kind == PendingEvent::TriggerEnter)
                        c.OnTriggerEnter(arg);
                    else if (ev.kind == PendingEvent::TriggerStay)
                        c.OnTriggerStay(arg);
                    else
                        c.OnTriggerExit(arg);
                };
                DeliverTo(scratch, *self, bit, [&](Component& c) {
                    if (Collider* o = ev.other.Get()) call(c, *o);
                });
                if (Collider* o = ev.other.Get())
                    if (ev.self.Get() && (exiting || (o->entry_ && ev.self->entry_)))
                        DeliverTo(scratch, *o, bit, [&](Component& c) {
                            if (Collider* s = ev.self.Get()) call(c, *s);
                        });
                break;
            }
        }
    }
    events.clear();
    m.eventScratch.swap(events);
}

}  // namespace engine
