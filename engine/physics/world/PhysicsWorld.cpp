// The physics world: registration of colliders and bodies, the transform sync, and the world's
// settings. See PhysicsWorldImpl.h for the layout of the back end.
#include "engine/physics/world/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

// Keeps an engine-side record for each registered collider and rigid body, and mirrors those
// records into a Bullet world made on first use. Adding a collider files an Entry, watches its
// transform and runs SyncEntry, the one path that refreshes role, shape, pose, Bullet membership
// and tree placement. Later transform moves queue in `moved`, and the sync calls drain that queue
// before anything reads the entries. Removal detaches an entry at once but keeps it in
// `graveyard`, since work lists may still hold its raw pointer until ForgetDead clears them. Layer
// settings and gravity live outside the Bullet world, so they can be set before it exists.
Impl::Impl() {
    filter.impl = this;
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

// Bullet's world keeps raw pointers to the bodies and entry objects. `sim` is declared before both
// lists and so destroyed after them, which means everything must be taken out here, while those
// objects still exist.
Impl::~Impl() {
    if (sim) {
        for (auto& b : bodies)
            if (b->inWorld) sim->world.removeRigidBody(b->body.get());
        for (auto& e : entries)
            if (e->inBullet) sim->world.removeCollisionObject(&e->object);
    }
}

Sim& Impl::Bullet() {
    if (!sim) {
        sim = std::make_unique<Sim>();
        // The filter goes in before any object is added, because Bullet consults it when a pair of
        // boxes first overlaps and then keeps the pair.
        sim->world.getPairCache()->setOverlapFilterCallback(&filter);
        sim->world.setGravity(ToBt(gravity));
        // Entries keep their own AABBs current (SyncEntry); only bodies need Bullet's pass.
        sim->world.setForceUpdateAllAabbs(false);
    }
    return *sim;
}

// Contacts Bullet may compute: a non-kinematic body against a static collider, a character
// capsule or another body; nothing else (triggers and queries are handled apart).
bool Impl::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    Body* b0 = BodyOf(o0);
    Body* b1 = BodyOf(o1);
    if (!b0 && !b1) return false;
    // A body with no child colliders has nothing of its own to collide with, so it takes part in
    // no contacts, whatever the other object is.
    if ((b0 && (!b0->collides || b0->children.empty())) || (b1 && (!b1->collides || b1->children.empty())))
        return false;
    if (b0 && b1) {
        if (b0->kinematic && b1->kinematic) return false;
        return LayersCollide(LayerOf(*b0), LayerOf(*b1));
    }
    Body* b = b0 ? b0 : b1;
    Entry* e = EntryOf(b0 ? o1 : o0);
    // From here exactly one side is a body. A kinematic body is not pushed by static geometry or
    // characters, so such a pair would be wasted work.
    if (!e || b->kinematic) return false;
    if (e->role != Role::Static && e->role != Role::Character) return false;
    return LayersCollide(LayerOf(*b), LayerOf(*e));
}

// --- Sync -------------------------------------------------------------------------------------------

bool Impl::WantsWorld(const Entry& e) const {
    // Comes before the role test, so an entry without a usable shape stays out of the world
    // whatever its role.
    if (!e.valid || e.dead) return false;
    if (e.role == Role::Character) return static_cast<CharacterController*>(e.collider)->detectCollisions;
    return true;
}

void Impl::UpdateMembership(Entry& e) {
    bool want = WantsWorld(e);
    if (want != e.inWorld) {
        // The serial is only queued here; PurgeDropped later removes every pair that names it.
        if (!want) DropPairs(e.serial);  // a collider switched off leaves its triggers without an exit
        e.inWorld = want;
    }
    // Runs even when presence did not change: a role change or a rebuild in SyncEntry clears
    // `inBullet` on its own, and this call is what puts the object back.
    UpdateBullet(e);
}

void Impl::UpdateBullet(Entry& e) {
    // Triggers never enter Bullet's world, and attached colliders reach it only through their
    // body's compound. Until the first body sets `bulletContacts`, static and character entries
    // stay out too.
    bool want = e.inWorld && bulletContacts && (e.role == Role::Static || e.role == Role::Character);
    if (want == e.inBullet) return;
    if (want)
        Bullet().world.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
    else
        Bullet().world.removeCollisionObject(&e.object);
    e.inBullet = want;
}

// Works in a fixed order: role and owner, then shape, then pose, then membership, then tree
// placement. Each stage relies on the earlier ones; membership, for instance, needs the final role
// and shape.
bool Impl::SyncEntry(Entry& e, bool checkRole) {
    if (e.dead) return false;
    bool wasIn = e.inWorld;
    bool roleChanged = false;
    // The trigger flag is cheap to read and game code flips it right after AddComponent.
    if (!checkRole && e.collider->shape() != ColliderShape::Character)
        checkRole = e.collider->isTrigger != (e.role == Role::Trigger);
    if (checkRole) {
        e.roleStale = false;
        Body* owner = nullptr;
        Role role = RoleOf(e, &owner);
        if (role != e.role || owner != e.owner) {
            // The old owner must rebuild its compound without this shape. The entry leaves
            // `children` only when the owner differs; if just the role changed, the dirty flag
            // alone leaves the list to the rebuild.
            if (e.owner) {
                e.owner->dirty = true;
                if (e.owner != owner) std::erase(e.owner->children, &e);
            }
            if (owner) owner->dirty = true;
            // Taken out under the old role; UpdateMembership below adds it again if the new role
            // still belongs in Bullet's world.
            if (e.inBullet) {
                Bullet().world.removeCollisionObject(&e.object);
                e.inBullet = false;
            }
            e.role = role;
            e.owner = owner;
            ApplyFlags(e);
            roleChanged = true;
        }
    }
    std::array<float, 8> p;
    Vector3 pos;
    Quaternion rot;
    Describe(e, p, pos, rot);
    size_t dataSize = 0;
    uint32_t dataVersion = 0;
    const void* key = DataKey(e, &dataSize, &dataVersion);
    bool changed = false;
    bool reshaped = false;
    // An entry that was never posed always builds. After that the shape is rebuilt only when a
    // parameter or the identity, size or version of its mesh or terrain data differs, so a plain
    // move keeps the shape.
    if (!e.posed || p != e.params || key != e.dataKey || dataSize != e.dataSize ||
        dataVersion != e.dataVersion) {
        // The object must be out of Bullet's world while its shape is replaced, because Bullet's
        // box and cached contacts refer to the old one.
        if (e.inBullet) {
            Bullet().world.removeCollisionObject(&e.object);
            e.inBullet = false;
        }
        // Rebuilding is not switching off: pairs of a reshaped collider carry on.
        e.inWorld = false;
        e.params = p;
        e.dataKey = key;
        e.dataSize = dataSize;
        e.dataVersion = dataVersion;
        BuildShape(e, p);
        changed = reshaped = true;
    }
    bool movedPose = false;
    if (!e.posed || changed || !(pos == e.pos) || !(rot == e.rot)) {
        // Stays false for the first pose, which is a placement and not a move.
        movedPose = e.posed && (!(pos == e.pos) || !(rot == e.rot));
        e.pos = pos;
        e.rot = rot;
        e.posed = true;
        e.object.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        // Bullet's automatic box pass is off for these objects, so a moved one needs this call.
        // After a rebuild the object is out of the world here, and addCollisionObject computes its
        // box on return.
        if (e.inBullet) Bullet().world.updateSingleAabb(&e.object);
        changed = true;
        if (e.owner && e.role == Role::Attached) {
            // A collider moving inside its body (animation, re-parenting) reshapes the body.
            btTransform local = BodyFrame(*e.owner).inverse() * e.object.getWorldTransform();
            if (!NearlySame(local, e.childLocal)) e.owner->dirty = true;
        }
    }
    UpdateMembership(e);
    if (changed || roleChanged || wasIn != e.inWorld || reshaped) {
        PlaceInTree(e, movedPose || reshaped);
        MarkPairDirty(e);
    }
    return changed;
}

void Impl::SyncMoved(bool checkRole) {
    // Indexed rather than iterated, so an append to `moved` during the loop cannot invalidate it.
    for (size_t i = 0; i < moved.size(); ++i) {
        auto it = watched.find(moved[i]);
        if (it == watched.end()) continue;  // its colliders are gone (the pointer may dangle)
        moved[i]->AcknowledgeChange();
        for (Entry* e : it->second) {
            SyncEntry(*e, checkRole);
            // `roleStale` also marks the entry as already queued, so a collider that moves many
            // times between role checks is not listed again on each move.
            if (!checkRole && !e->roleStale) {
                // Re-parenting moves a transform too; its role is checked at the step.
                e->roleStale = true;
                roleCheck.push_back(e);
            }
        }
    }
    moved.clear();
}

void Impl::SyncForQuery() {
    // AddCollider and AddBody both create the simulation, so without one there is nothing to sync.
    if (!sim) return;
    // Colliders added since the last query: game code sets their fields right after adding.
    for (size_t i = freshChecked; i < freshEntries.size(); ++i) {
        Entry* e = freshEntries[i];
        if (!e->dead && RawChanged(*e)) SyncEntry(*e, true);
    }
    // Moves the cursor past what was just read. With three fresh entries checked and two more
    // added, the next query reads only indices 3 and 4.
    freshChecked = freshEntries.size();
    if (!moved.empty()) SyncMoved(false);
}

void Impl::SyncAll() {
    if (!sim) return;
    SyncMoved(false);
    for (auto& e : entries) {
        RawChanged(*e);
        SyncEntry(*e, false);
    }
}

void Impl::PurgeDropped() {
    if (dropped.empty()) return;
    // Sorted for the binary search. If `dropped` holds 9 and 4, it becomes 4, 9; pair (4, 7) is
    // erased and (5, 7) stays. erase_if keeps the order of the survivors, so both pair lists
    // remain sorted.
    std::sort(dropped.begin(), dropped.end());
    auto gone = [&](uint64_t s) { return std::binary_search(dropped.begin(), dropped.end(), s); };
    std::erase_if(triggerPairs, [&](const TriggerPair& p) { return gone(p.key.a) || gone(p.key.b); });
    std::erase_if(touching, [&](const PairKey& k) { return gone(k.a) || gone(k.b); });
    dropped.clear();
}

// Every list of raw pointers is filtered before `graveyard` is cleared, since clearing it frees
// the entries. Reading `dead` afterwards would touch freed memory.
void Impl::ForgetDead() {
    if (graveyard.empty()) return;
    auto dead = [](const Entry* e) { return e->dead; };
    std::erase_if(freshEntries, dead);
    std::erase_if(roleCheck, dead);
    std::erase_if(restless, dead);
    std::erase_if(pairDirty, dead);
    freshChecked = std::min(freshChecked, freshEntries.size());
    graveyard.clear();
}

void Impl::Watch(Entry& e) {
    auto& list = watched[e.transform];
    // Several colliders can share one transform, so the observer is set with the first and cleared
    // by Unwatch with the last.
    if (list.empty()) e.transform->SetObserver(this);
    list.push_back(&e);
}

void Impl::Unwatch(Entry& e) {
    auto it = watched.find(e.transform);
    if (it == watched.end()) return;
    std::erase(it->second, &e);
    if (it->second.empty()) {
        // Clears the observer only if it is still this world, so one installed by someone else is
        // left alone.
        if (e.transform->observer() == this) e.transform->SetObserver(nullptr);
        watched.erase(it);
    }
}

// --- PhysicsWorld ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world during teardown; make them forget it.
    for (auto& e : impl_->entries)
        if (e->ref) {
            // With the back pointer cleared, a later RemoveCollider for this component returns at
            // once instead of reaching a freed entry.
            e->collider->entry_ = nullptr;
            if (e->transform->observer() == impl_.get()) e->transform->SetObserver(nullptr);
        }
    for (auto& b : impl_->bodies)
        if (b->ref) b->rb->body_ = nullptr;
}

void PhysicsWorld::Shutdown(Context&) {
    // From now on AddCollider and AddBody do nothing, while removals still work.
    impl_->shuttingDown = true;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(Vector3 g) {
    if (!g.IsFinite()) {
        LogWarning("Physics: non-finite gravity refused");
        return;
    }
    impl_->gravity = g;
    // If the simulation does not exist yet, Bullet() applies the stored value when it makes it.
    if (impl_->sim) impl_->sim->world.setGravity(ToBt(g));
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
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // When two layers share a name, the lowest index wins.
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
    // LayersCollide reads only the first layer's row, so the bit is set both ways. Ignoring 8 and
    // 9 sets bit 9 in row 8 and bit 8 in row 9.
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignoreMatrix[x] |= 1u << y;
        else
            impl_->ignoreMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    impl_->allPairsDirty = true;
    // Pairs Bullet already holds were admitted under the old matrix: re-adding the bodies
    // makes it ask the filter again.
    for (auto& body : impl_->bodies)
        if (body->inWorld) {
            // Re-adding bodies is enough, because PairAllowed rejects any pair without one.
            impl_->Bullet().world.removeRigidBody(body->body.get());
            impl_->Bullet().world.addRigidBody(body->body.get(), btBroadphaseProxy::DefaultFilter,
                                               btBroadphaseProxy::AllFilter);
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // An out-of-range layer counts as colliding in LayersCollide, so this returns false for it.
    return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

// --- Registration --------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.entry_ || impl_->shuttingDown) return;
    Impl& m = *impl_;
    m.Bullet();
    auto e = std::make_unique<Entry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->ref = Ref<Collider>(&c);
    e->serial = c.Serial();
    e->object.setUserIndex(kEntryTag);
    e->object.setUserPointer(e.get());
    Body* owner = nullptr;
    e->role = m.RoleOf(*e, &owner);
    e->owner = owner;
    if (owner) owner->dirty = true;
    m.ApplyFlags(*e);
    // Records the current field values, so the check before a query reports only edits made after
    // this point.
    m.RawChanged(*e);
    c.entry_ = e.get();
    Entry& entry = *e;
    // `index` must equal the entry's slot in `entries`; RemoveCollider uses it to find the entry
    // without a search.
    entry.index = m.entries.size();
    m.entries.push_back(std::move(e));
    m.freshEntries.push_back(&entry);
    m.Watch(entry);
    m.SyncEntry(entry, false);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Entry* e = c.entry_;
    if (!e) return;
    Impl& m = *impl_;
    c.entry_ = nullptr;
    if (e->inBullet) m.Bullet().world.removeCollisionObject(&e->object);
    e->inBullet = false;
    e->inWorld = false;
    e->dead = true;
    m.LeaveTree(*e);
    m.Unwatch(*e);
    if (e->owner) {
        e->owner->dirty = true;
        std::erase(e->owner->children, e);
    }
    m.DropPairs(e->serial);
    // A body's compound may still point at the shape until it is rebuilt.
    if (e->shape) m.retiredShapes.push_back(std::move(e->shape));
    // Out of the live list at once (swap with the last); lists that may still name it skip dead
    // entries, and it is freed at the next step.
    size_t at = e->index;
    m.graveyard.push_back(std::move(m.entries[at]));
    // Removing slot 1 of 4 moves the entry in slot 3 to slot 1 and updates its index. When the
    // removed slot is the last one, there is nothing to move.
    if (at + 1 != m.entries.size()) {
        m.entries[at] = std::move(m.entries.back());
        m.entries[at]->index = at;
    }
    m.entries.pop_back();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_ || impl_->shuttingDown) return;
    impl_->Bullet();
    auto b = std::make_unique<Body>();
    b->rb = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    b->compound = std::make_unique<btCompoundShape>();
    // Bullet treats zero mass as static, so mass is raised to at least 0.001. The compound is
    // still empty and the inertia of 1 provisional; the body starts dirty and outside Bullet's
    // world.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-3f), nullptr, b->compound.get(),
                                                  btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyTag);
    b->body->setUserPointer(b.get());
    b->body->setSleepingThresholds(0.05f, 0.05f);
    const Transform& t = rb.transform();
    b->writtenPos = t.position();
    b->writtenRot = t.rotation();
    // Bullet puts a body's origin at its centre of mass. With position (0, 2, 0), no rotation,
    // scale 2 and centre (0, -0.5, 0), the offset is (0, -1, 0) and the body sits at (0, 1, 0).
    // `writtenPos` keeps the transform's own position.
    Vector3 com = b->writtenRot * Vector3::Scale(rb.centerOfMass, t.lossyScale());
    btTransform pose(ToBt(b->writtenRot), ToBt(b->writtenPos + com));
    b->body->setWorldTransform(pose);
    // Bullet holds a separate pose for interpolation, which would otherwise stay at the identity.
    b->body->setInterpolationWorldTransform(pose);
    b->body->setLinearVelocity(ToBt(rb.velocity_));
    b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.body_ = b.get();
    impl_->bodies.push_back(std::move(b));
    if (!impl_->bulletContacts) {
        // From now on static and character colliders take part in Bullet's pair finding.
        impl_->bulletContacts = true;
        for (auto& e : impl_->entries) impl_->UpdateBullet(*e);
    }
    // Colliders already in the world may now belong to this body.
    impl_->ResyncBelow(rb.transform());
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Body* b = rb.body_;
    if (!b) return;
    rb.body_ = nullptr;
    if (b->inWorld) impl_->Bullet().world.removeRigidBody(b->body.get());
    // The velocity goes back to the component, so a body added for it later starts from this
    // speed.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    for (Entry* e : b->children) {
        e->owner = nullptr;
        impl_->MarkPairDirty(*e);
    }
    // An entry can name this body as owner without being in `children`, as AddCollider sets only
    // the owner. All such pointers must be cleared before the body is freed below.
    for (auto& e : impl_->entries)
        if (e->owner == b) {
            e->owner = nullptr;
            impl_->MarkPairDirty(*e);
        }
    std::erase_if(impl_->bodies, [b](const std::unique_ptr<Body>& p) { return p.get() == b; });
    impl_->ResyncBelow(rb.transform());
}

void PhysicsWorld::OnObjectDestroying(Context&, GameObject& object) {
    // Components that were never registered have a null back pointer, and the Remove calls return
    // at once for them.
    for (auto& c : object.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            RemoveCollider(*col);
        else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
            RemoveBody(*rb);
    }
}

size_t PhysicsWorld::ColliderCount() const {
    // Counts live colliders only; removed ones waiting in `graveyard` are not included.
    return impl_->entries.size();
}
size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}
int PhysicsWorld::StepCount() const {
    return impl_->steps;
}

}  // namespace engine
