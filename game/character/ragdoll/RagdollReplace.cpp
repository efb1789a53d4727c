/*
 * Carries a death body from creation to removal. Start notes the time, finds a root bone and
 * schedules the removal of the whole object; Update then waits for the root to rest and freezes
 * the body through FindRigidBody. Freezing ends this component but not the object, so a
 * RemovalWatch takes over the last trace.
 */
#include "game/character/ragdoll/RagdollReplace.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {

void TraceBody(const engine::GameObject& body, const char* phase) {
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled()) ctx.Trace().Emit("death_body", {{"body", body.name()}, {"phase", phase}});
}

}  // namespace

void RagdollReplace::Trace(const char* phase) {
    TraceBody(gameObject(), phase);
}

void RagdollReplace::RemovalWatch::OnDestroy() {
    TraceBody(gameObject(), "removed");
}

void RagdollReplace::Start() {
    timeTemp = engine::Time::time();
    // A root bone set in the template is kept; the search runs only without one.
    if (!RootRagdoll) FindRoot(gameObject());
    engine::Context::Current().Destroy(gameObject(), kLifetime);
    Trace("created");
}

// Tests the children of dst, not dst itself. The break ends one level only: if child A holds a
// deeper body A1 and its sibling B has a body, A1 is stored first and then B replaces it.
void RagdollReplace::FindRoot(engine::GameObject& dst) {
    for (engine::Transform* child : dst.transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (go.GetComponent<engine::Rigidbody>()) {
            RootRagdoll = engine::Ref<engine::GameObject>(&go);
            break;
        }
        FindRoot(go);
    }
}

void RagdollReplace::FindRigidBody(engine::GameObject& dst) {
    auto& ctx = engine::Context::Current();
    // Bodies turn kinematic before their colliders go, since a simulated body without colliders
    // would fall through the ground.
    for (engine::Rigidbody* body : dst.GetComponentsInChildren<engine::Rigidbody>(true))
        body->isKinematic = true;
    for (engine::Collider* collider : dst.GetComponentsInChildren<engine::Collider>(true))
        ctx.Destroy(collider);
}

void RagdollReplace::Update() {
    if (frozen_ || engine::Time::time() < timeTemp + DisableDelay) return;
    engine::Rigidbody* root = RootRagdoll ? RootRagdoll->GetComponent<engine::Rigidbody>() : nullptr;
    // The limit is a squared speed, so 0.01 means 0.1 units per second. A missing root counts as
    // at rest.
    if (root && root->velocity().SqrMagnitude() > 0.01f) return;
    // Set before the component is destroyed, so OnDestroy does not report the body as removed
    // while it still lies there.
    frozen_ = true;
    FindRigidBody(gameObject());
    Trace("frozen");
    gameObject().AddComponent<RemovalWatch>();
    engine::Context::Current().Destroy(*this);
}

void RagdollReplace::OnDestroy() {
    // Frozen, the component removes itself and its watch reports the body's removal later.
    if (!frozen_) Trace("removed");
}

void RagdollReplace::CopyTransformsRecurse(engine::Vector3 dir) {
    engine::Vector3 change = dir * 5.0f + engine::Vector3{0, 5, 0};
    // VelocityChange ignores mass, so heavy and light bones gain the same velocity: dir (0, 0, 1)
    // gives (0, 5, 5).
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        body->AddForce(change, engine::ForceMode::VelocityChange);
    Trace("pushed");
}

void RegisterRagdollReplace(engine::TypeRegistry& reg) {
    reg.Component<RagdollReplace>("RagdollReplace")
        .Field("DisableDelay", &RagdollReplace::DisableDelay)
        .Field("RootRagdoll", &RagdollReplace::RootRagdoll);
}

}  // namespace game
