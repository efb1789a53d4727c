// Rigid bodies: the compound of a body's colliders, its parameters and its pose, written to
// Bullet before the step and read back after it.
#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;
using Impl = PhysicsWorld::Impl;

bool Impl::NearlySame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// Bullet takes a body's origin as its centre of mass, so the frame sits at the scaled and rotated
// centerOfMass. With offset (0, -0.5, 0), scale 2 and no rotation, an object at y = 5 has its
// frame at y = 4.
btTransform Impl::BodyFrame(const Body& b) const {
    const Transform& t = b.rb->transform();
    Quaternion r = t.rotation();
    Vector3 com = r * Vector3::Scale(b.rb->centerOfMass, t.lossyScale());
    return btTransform(ToBt(r), ToBt(t.position() + com));
}

// Builds the new compound from the entries' current world transforms, so those must be up to date
// first. The body is left out of the Bullet world until SyncBodyParameters adds it again.
void Impl::RebuildBody(Body& b) {
    b.children.clear();
    for (auto& e : entries)
        if (e->owner == &b && e->role == Role::Attached && e->valid) b.children.push_back(e.get());
    // Compound child order decides contact order: keep it by collider creation.
    std::sort(b.children.begin(), b.children.end(),
              [](const Entry* x, const Entry* y) { return x->serial < y->serial; });
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    btTransform frame = BodyFrame(b);
    btTransform inv = frame.inverse();
    for (Entry* e : b.children) {
        e->childLocal = inv * e->object.getWorldTransform();
        // The compound keeps a plain pointer, so the entry's shape must outlive it.
        compound->addChildShape(e->childLocal, e->shape.get());
    }
    if (b.children.empty()) {
        // A body without colliders still moves; a tiny placeholder keeps its AABB sane and
        // the filter lets it touch nothing.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
        compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }
    bool wasIn = b.inWorld;
    // Taken out before the shape changes, because the world's broadphase and contact data belong
    // to the old shape.
    if (wasIn) Bullet().world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.body->setCollisionShape(compound.get());
    // The old compound is freed here, which is why the body is pointed at the new one first.
    b.compound = std::move(compound);
    b.dirty = false;
    b.mass = -1;  // mass properties are set again below
}

// Runs before the step. Order matters: mass and flags, then world membership, then gravity, pose,
// velocity and finally forces.
void Impl::SyncBodyParameters(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic;
    bool collides = rb.detectCollisions;
    float mass = std::max(rb.mass, 1e-3f);
    // Worked out before b.kinematic and b.collides are updated below, as it compares against their
    // old values.
    bool membership = kinematic != b.kinematic || collides != b.collides || !b.inWorld;
    if (mass != b.mass || kinematic != b.kinematic) {
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body must not fall asleep, or its moves would stop affecting what it
            // touches.
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            // Same unit-sphere inertia as Rigidbody::AddTorque; the two must agree for
            // Acceleration torques to cancel out the mass.
            float inertia = 0.4f * mass;
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, btVector3(inertia, inertia, inertia));
            // Forced, because a plain setActivationState does not leave DISABLE_DEACTIVATION.
            body.forceActivationState(ACTIVE_TAG);
        }
        body.updateInertiaTensor();
        b.mass = mass;
    }
    if (membership) {
        if (b.inWorld) Bullet().world.removeRigidBody(&body);
        b.inWorld = false;
        b.kinematic = kinematic;
        b.collides = collides;
        // A dynamic body with collisions off stays in the world so that it still integrates, but
        // without contact response. A kinematic one has nothing to integrate and is left out.
        if (collides || !kinematic) {
            Bullet().world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter,
                                        btBroadphaseProxy::AllFilter);
            b.inWorld = true;
            if (!collides)
                body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            else
                body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
    }
    // The literals are the RigidbodyConstraints bits: 18 (2 + 16) gives (0, 1, 1) for both
    // factors.
    int k = rb.constraints;
    body.setLinearFactor(btVector3((k & 2) ? 0 : 1, (k & 4) ? 0 : 1, (k & 8) ? 0 : 1));
    body.setAngularFactor(btVector3((k & 16) ? 0 : 1, (k & 32) ? 0 : 1, (k & 64) ? 0 : 1));
    // Bullet's own damping is off because drag is applied by hand below.
    body.setDamping(0, 0);
    // Must follow addRigidBody, which sets the world's gravity on a dynamic body.
    body.setGravity(rb.useGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    if (rb.wake_) {
        body.activate(true);
        rb.wake_ = false;
    }

    // Pose: a transform moved by game code teleports the body; MovePosition targets the step.
    const Transform& t = rb.transform();
    Vector3 tp = t.position();
    Quaternion tr = t.rotation();
    // An exact comparison works because writtenPos and writtenRot are read back from the Transform
    // after each write, so rounding in the hierarchy does not look like a move.
    bool moved = !(tp == b.writtenPos) || !(tr == b.writtenRot);
    if (rb.hasMovePosition_) tp = rb.movePosition_;
    if (rb.hasMoveRotation_) tr = rb.moveRotation_;
    bool target = rb.hasMovePosition_ || rb.hasMoveRotation_;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    if (moved || target) {
        // Uses the target rotation, so the centre of mass lands where the turned object will have
        // it.
        Vector3 com = tr * Vector3::Scale(rb.centerOfMass, t.lossyScale());
        btTransform pose(ToBt(tr), ToBt(tp + com));
        if (kinematic) {
            body.setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
        } else {
            body.setWorldTransform(pose);
            // Keeps Bullet from seeing the teleport as motion from the old pose. The kinematic
            // branch leaves this transform alone, since its velocity is derived from that
            // difference.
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
        if (rb.velocityDirty_) {
            body.setLinearVelocity(ToBt(rb.MaskLinear(rb.velocity_)));
            body.setAngularVelocity(ToBt(rb.MaskAngular(rb.angularVelocity_)));
            rb.velocityDirty_ = false;
            body.activate(true);
        }
        // Clamped so strong drag stops the body rather than reversing it: drag 60 at dt 0.02 gives
        // 1 - 1.2, taken as 0. It also damps a velocity written just above.
        float keep = std::max(0.0f, 1.0f - rb.drag * dt);
        float keepAngular = std::max(0.0f, 1.0f - rb.angularDrag * dt);
        body.setLinearVelocity(body.getLinearVelocity() * keep);
        body.setAngularVelocity(body.getAngularVelocity() * keepAngular);
        // Each push was finite, but their sum or the mass product can still overflow.
        if (!rb.pendingForce_.IsFinite() || !rb.pendingTorque_.IsFinite())
            rb.pendingForce_ = rb.pendingTorque_ = {};
        if (rb.pendingForce_.SqrMagnitude() > 0) body.applyCentralForce(ToBt(rb.pendingForce_));
        if (rb.pendingTorque_.SqrMagnitude() > 0) body.applyTorque(ToBt(rb.pendingTorque_));
        if (rb.sleeping_ && body.isActive()) body.setActivationState(ISLAND_SLEEPING);
    }
    // Cleared for kinematic bodies too, so forces queued earlier do not fire once the body turns
    // dynamic.
    rb.pendingForce_ = rb.pendingTorque_ = {};
    b.preStepVelocity = FromBt(body.getLinearVelocity());
}

// Runs after the step. A kinematic body only reports its velocities; a dynamic one also has its
// pose written to the Transform.
void Impl::ReadBackBody(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        rb.velocity_ = dt > 0 ? FromBt(body.getLinearVelocity()) : Vector3{};
        rb.angularVelocity_ = FromBt(body.getAngularVelocity());
        return;
    }
    btVector3 w = body.getAngularVelocity();
    if (w.length() > rb.maxAngularVelocity && rb.maxAngularVelocity > 0) {
        // Scaling keeps the spin axis: 14 rad/s with a limit of 7 is halved. A limit of 0 or less
        // means no cap.
        w *= rb.maxAngularVelocity / w.length();
        body.setAngularVelocity(w);
    }
    const btTransform& pose = body.getWorldTransform();
    Quaternion r = FromBt(pose.getRotation()).Normalized();
    Transform& t = rb.transform();
    Vector3 com = r * Vector3::Scale(rb.centerOfMass, t.lossyScale());
    // Reverses BodyFrame: a frame at y = 4 with offset -1 puts the object back at y = 5.
    t.SetPosition(FromBt(pose.getOrigin()) - com);
    t.SetRotation(r);
    b.writtenPos = t.position();
    b.writtenRot = t.rotation();
    rb.velocity_ = FromBt(body.getLinearVelocity());
    rb.angularVelocity_ = FromBt(w);
    rb.sleeping_ = !body.isActive();
}

// A body appeared or went: the colliders below it change owner (and role).
void Impl::ResyncBelow(Transform& root) {
    // Visits the root and all its descendants in no particular child order, which is harmless to
    // compounds because RebuildBody sorts by serial.
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        auto it = watched.find(t);
        if (it != watched.end()) {
            auto list = it->second;  // SyncEntry never unwatches, but stay safe
            for (Entry* e : list) SyncEntry(*e, true);
        }
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

}  // namespace engine
