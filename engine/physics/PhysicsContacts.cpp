// The fixed step: poses in, Bullet's step, bodies out, then new contacts and trigger pairs and
// their callbacks.
#include <algorithm>
#include <functional>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

namespace {

struct PendingEvent {
    enum Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit } kind;
    Ref<Collider> self, other;
    Collision collision;  // for CollisionEnter, as seen by `self`
};

// Every object that hears about a contact of `c`: its own, and its body's when that is another.
void DeliverTo(Collider& c, const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> targets;
    GameObject& go = c.gameObject();
    for (auto& comp : go.components()) targets.emplace_back(comp.get());
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &go)
            for (auto& comp : rb->gameObject().components()) targets.emplace_back(comp.get());
    for (auto& t : targets)
        if (Component* comp = t.Get()) fn(*comp);
}

// The trigger pairs of this step, from the colliders that can move: each queries the trees
// around it for triggers (and, when it is a trigger itself, for solids). A pair needs a moving
// side, so two resting colliders are never tested.
std::vector<TriggerPair> FindTriggerPairs(Impl& m) {
    std::vector<TriggerPair> pairs;
    auto consider = [&](Entry& t, Entry& o) {
        // t is a trigger; o anything else present.
        if (&o == &t || !o.inWorld || !t.inWorld) return;
        if (!Impl::IsMoving(t) && !Impl::IsMoving(o)) return;
        if (t.owner && t.owner == o.owner) return;
        if (!m.LayersCollide(Impl::LayerOf(t), Impl::LayerOf(o))) return;
        PairKey key{t.serial, o.serial};
        if (o.role == Role::Trigger) key = {std::min(t.serial, o.serial), std::max(t.serial, o.serial)};
        ContactCollector cc;
        cc.self = &t.object;
        m.Bullet().world.contactPairTest(&t.object, &o.object, cc);
        if (cc.found.empty()) return;
        Entry* first = t.serial == key.a ? &t : &o;
        Entry* second = first == &t ? &o : &t;
        pairs.push_back({key, first->ref, second->ref});
    };
    m.PrepareTrees();
    for (auto& up : m.entries) {
        Entry& e = *up;
        if (!e.inWorld || !e.leaf || !Impl::IsMoving(e)) continue;
        const btDbvtVolume& v = e.leaf->volume;
        for (int t : {TriggerResting, TriggerMoving})
            m.ForEachInBox(t, v.Mins(), v.Maxs(), [&](Entry* trig) { consider(*trig, e); });
        if (e.role == Role::Trigger)
            for (int t : {SolidResting, SolidMoving})
                m.ForEachInBox(t, v.Mins(), v.Maxs(), [&](Entry* o) { consider(e, *o); });
    }
    // Two moving colliders find each other from both sides.
    std::sort(pairs.begin(), pairs.end(),
              [](const TriggerPair& a, const TriggerPair& b) { return a.key < b.key; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                pairs.end());
    return pairs;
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
    for (auto& e : entries)
        if (RawChanged(*e)) SyncEntry(*e, true);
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

    std::vector<PendingEvent> events;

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

    // 4. Trigger pairs, recomputed from the current poses.
    std::vector<TriggerPair> pairsNow = FindTriggerPairs(m);
    for (auto& pair : pairsNow) {
        auto it = std::lower_bound(m.triggerPairs.begin(), m.triggerPairs.end(), pair.key,
                                   [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
        bool known = it != m.triggerPairs.end() && it->key == pair.key;
        events.push_back(
            {known ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter, pair.trigger, pair.other, {}});
    }
    for (auto& pair : m.triggerPairs) {
        auto it = std::lower_bound(pairsNow.begin(), pairsNow.end(), pair.key,
                                   [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
        bool still = it != pairsNow.end() && it->key == pair.key;
        if (!still && pair.trigger && pair.other)
            events.push_back({PendingEvent::TriggerExit, pair.trigger, pair.other, {}});
    }
    m.triggerPairs = std::move(pairsNow);

    // 5. Callbacks. A collider switched off by an earlier callback hears nothing more.
    for (auto& ev : events) {
        Collider* self = ev.self.Get();
        Collider* other = ev.other.Get();
        if (!self || !other) continue;
        bool exiting = ev.kind == PendingEvent::TriggerExit;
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
