/*
 * Drives one enemy as a state machine that Update steps every frame. Each state's branch moves or
 * turns the object and then calls a check, which measures distances and may switch the state for
 * the next frame. RandomAction is the way back into the calm states, both when the rest time runs
 * out and when a warning or a return ends. Damage takes a separate path: TakeDamage lowers the
 * health and, at zero, Die credits the kill, updates the match, spawns a body and removes the
 * object.
 */
#include "game/opponents/prototype/EnemyController.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/character/ragdoll/RagdollReplace.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/opponents/prototype/LegacyKillCredit.h"

namespace game {

void EnemyController::Awake() {
    hp = maxHp;
    enemyAni = GetComponent<engine::Animator>();
}

void EnemyController::Start() {
    HavePlayer();
    initialPosition = transform().position();
    // The order matters: defendRadius is capped first because attackRange is capped against the
    // result. With alert 20, defend 25 and attack 22, both end at 20.
    defendRadius = std::min(alertRadius, defendRadius);
    attackRange = std::min(defendRadius, attackRange);
    wanderRadius = std::min(chaseRadius, wanderRadius);
    RandomAction();
}

void EnemyController::SetState(AIState state) {
    // Repeated requests for the same state end here, so the trace shows changes only. A first draw
    // of STAND emits nothing, since that is the initial value.
    if (state == currentState) return;
    currentState = state;
    auto& trace = engine::Context::Current().Trace();
    if (trace.Enabled())
        trace.Emit("proto_state", {{"enemy", gameObject().Serial()}, {"state", static_cast<int>(state)}});
}

bool EnemyController::HavePlayer() {
    if (playerUnit) return true;
    float now = engine::Time::time();
    if (now < nextPlayerLook_) return false;
    // The next search time is set before searching, so a failed search also waits out the
    // interval.
    nextPlayerLook_ = now + kPlayerLookInterval;
    if (engine::GameObject* found = engine::Context::Current().FindWithTag("Player"))
        playerUnit = engine::Ref<engine::GameObject>(found);
    return static_cast<bool>(playerUnit);
}

bool EnemyController::Measure() {
    engine::Vector3 here = transform().position();
    // The home distance is refreshed before the player is looked for, so it is current even when
    // this returns false; diatanceToPlayer then keeps its old value.
    diatanceToInitial = engine::Vector3::Distance(here, initialPosition);
    if (!HavePlayer()) return false;
    diatanceToPlayer = engine::Vector3::Distance(here, playerUnit->transform().position());
    return true;
}

engine::Quaternion EnemyController::FacingFlat(engine::Vector3 point) const {
    engine::Vector3 to = point - transform().position();
    to.y = 0;
    // A point straight above, below or at the object leaves no horizontal direction to look along,
    // so the current rotation is kept. The limit is a squared length and equals 0.0001 units.
    if (to.SqrMagnitude() < 1e-8f) return transform().rotation();
    return engine::Quaternion::LookRotation(to);
}

void EnemyController::RandomAction() {
    lastActTime = engine::Time::time();
    float total = 0;
    // The weights need not add up to any fixed total. With 3000, 3000 and 4000, a roll of 2500
    // gives STAND, 4500 ESCAPE and 8000 MOVE. Missing entries count as 0, entries after the third
    // enlarge the MOVE share, and an empty list rolls 0 and gives STAND.
    for (float w : actionWeight) total += w;
    float first = actionWeight.size() > 0 ? actionWeight[0] : 0;
    float second = actionWeight.size() > 1 ? actionWeight[1] : 0;
    float r = engine::Random::Range(0.0f, total);
    if (r <= first) {
        SetState(AIState::STAND);
        if (enemyAni) enemyAni->SetFloat("Speed", 0);
    } else if (r <= first + second) {
        SetState(AIState::ESCAPE);
        if (enemyAni) enemyAni->SetFloat("Speed", 0.3f);
    } else {
        SetState(AIState::MOVE);
        // This is an absolute heading in quarter turns, not a turn relative to the current facing.
        targetRotation = engine::Quaternion::Euler(0, 90.0f * engine::Random::Range(1, 4), 0);
        if (enemyAni) enemyAni->SetFloat("Speed", 1);
    }
}

void EnemyController::Update() {
    float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();
    switch (currentState) {
        case AIState::STAND:
        case AIState::ESCAPE:
            // The draw comes before the distance check, so a player in range overrides the new
            // action within the same frame.
            if (engine::Time::time() - lastActTime > actRestTme) RandomAction();
            EnemyDistanceCheck();
            break;
        case AIState::MOVE:
            t.Translate(t.forward() * (walkSpeed * dt), true);
            t.SetRotation(engine::Quaternion::Slerp(t.rotation(), targetRotation, turnSpeed));
            // Drawing first lets WanderRadiusCheck replace a fresh random heading with the one
            // toward home.
            if (engine::Time::time() - lastActTime > actRestTme) RandomAction();
            WanderRadiusCheck();
            break;
        case AIState::CHASE:
            t.Translate(t.forward() * (runSpeed * dt), true);
            // Without a player the last heading stays the target.
            if (playerUnit) targetRotation = FacingFlat(playerUnit->transform().position());
            t.SetRotation(engine::Quaternion::Slerp(t.rotation(), targetRotation, turnSpeed));
            ChaseRadiusCheck();
            break;
        case AIState::ATTACK:
            if (playerUnit) targetRotation = FacingFlat(playerUnit->transform().position());
            t.SetRotation(engine::Quaternion::Slerp(t.rotation(), targetRotation, turnSpeed));
            WarningCheck();
            break;
        case AIState::RETURN:
            targetRotation = FacingFlat(initialPosition);
            t.SetRotation(engine::Quaternion::Slerp(t.rotation(), targetRotation, turnSpeed));
            t.Translate(t.forward() * (runSpeed * dt), true);
            ReturnCheck();
            break;
    }
}

void EnemyController::EnemyDistanceCheck() {
    if (!Measure()) return;
    // With the default radii, 5 m leaves the state unchanged, 20 m gives CHASE, 30 m gives ATTACK
    // and 50 m changes nothing.
    if (diatanceToPlayer < attackRange) return;
    if (diatanceToPlayer < defendRadius)
        SetState(AIState::CHASE);
    else if (diatanceToPlayer < alertRadius)
        SetState(AIState::ATTACK);
}

void EnemyController::WanderRadiusCheck() {
    bool player = Measure();
    if (player && diatanceToPlayer >= attackRange) {
        if (diatanceToPlayer < defendRadius)
            SetState(AIState::CHASE);
        else if (diatanceToPlayer < alertRadius)
            SetState(AIState::ATTACK);
    }
    // Needs only the home distance, so it works without a player. It changes the heading, not the
    // state.
    if (diatanceToInitial > wanderRadius) targetRotation = FacingFlat(initialPosition);
}

void EnemyController::WarningCheck() {
    is_Warned = true;
    if (!Measure()) return;
    if (diatanceToPlayer < defendRadius) {
        is_Warned = false;
        SetState(AIState::CHASE);
    } else if (diatanceToPlayer > alertRadius) {
        // Leaving takes a distance strictly above alertRadius; from defendRadius up to and
        // including alertRadius the enemy keeps facing the player.
        is_Warned = false;
        RandomAction();
    }
}

void EnemyController::ChaseRadiusCheck() {
    is_Running = true;
    if (!Measure()) return;
    // Either limit ends the chase: by default, being 61 m from home or having the player 41 m
    // away.
    if (diatanceToInitial > chaseRadius || diatanceToPlayer > alertRadius) SetState(AIState::RETURN);
}

void EnemyController::ReturnCheck() {
    // The result is ignored because only the home distance counts here; the player's distance does
    // not interrupt the way back.
    Measure();
    if (diatanceToInitial < kHomeReach) {
        is_Running = false;
        RandomAction();
    }
}

void EnemyController::TakeDamage(float damage) {
    // The negated comparisons also reject NaN, which would pass a plain `<= 0` test.
    if (!(hp > 0) || !std::isfinite(damage) || !(damage > 0)) return;
    hp -= damage;
    if (hp > 0) return;
    // Zeroed before Die so that further hits fail the guard above. With 30 health, a hit of 50
    // gives -20, stored as 0.
    hp = 0;
    Die();
}

void EnemyController::Die() {
    auto& ctx = engine::Context::Current();
    // The pointer is taken once and serves both the credit and the push direction.
    engine::Transform* hurt = hurtTarget.Get();
    if (hurt) CreditLegacyKill(hurt->gameObject());
    if (SrealControlSyem* online = SrealControlSyem::Instance().Get()) {
        online->AliveCount(online->AliveCount() - 1);
        const auto& bodies = online->enemyDeathPrefabs;
        if (enemyID < 0 || enemyID >= static_cast<int>(bodies.size())) {
            engine::LogWarning("prototype enemy: no death body at index " + std::to_string(enemyID));
        } else if (engine::GameObject* body =
                       ctx.Instantiate(bodies[static_cast<size_t>(enemyID)], transform().position(),
                                       transform().rotation())) {
            RagdollReplace* ragdoll = body->GetComponent<RagdollReplace>();
            // The component stays disabled until the push has been applied, then it is enabled
            // again.
            if (ragdoll) ragdoll->SetEnabled(false);
            if (hurt) {
                // The push points from hurtTarget to the body, plus an equal lift. For a body
                // level with the target and away along x, it is (25, 25, 0).
                engine::Vector3 push =
                    (body->transform().position() - hurt->position()).Normalized() * kDeathPush +
                    engine::Vector3{0, kDeathPush, 0};
                // Two bones of the body's hierarchy: 0/10/0/0/0/0 and 0/10/0 from its root.
                auto bone = [&](std::initializer_list<int> path) -> engine::Rigidbody* {
                    engine::Transform* at = &body->transform();
                    // A missing child index ends the walk with null, so a body with a different
                    // hierarchy skips that bone's push.
                    for (int i : path) {
                        if (!at || i >= at->childCount()) return nullptr;
                        at = at->GetChild(i);
                    }
                    return at ? at->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
                };
                for (engine::Rigidbody* rb : {bone({0, 10, 0, 0, 0, 0}), bone({0, 10, 0})})
                    if (rb) rb->AddForce(push, engine::ForceMode::VelocityChange);
            }
            if (ragdoll) ragdoll->SetEnabled(true);
            ctx.Destroy(body, kBodyLifetime);
        }
    }
    // Requested last, since the code above still reads this object's position and rotation.
    ctx.Destroy(gameObject());
}

void RegisterEnemyController(engine::TypeRegistry& reg) {
    reg.Component<EnemyController>("EnemyController")
        .Field("maxHp", &EnemyController::maxHp)
        .Field("hurtTarget", &EnemyController::hurtTarget)
        .Field("enemyWeapons", &EnemyController::enemyWeapons)
        .Field("enemyID", &EnemyController::enemyID)
        .Field("enemyAgent", &EnemyController::enemyAgent)
        .Field("thisAnimator", &EnemyController::thisAnimator)
        .Field("wanderRadius", &EnemyController::wanderRadius)
        .Field("alertRadius", &EnemyController::alertRadius)
        .Field("defendRadius", &EnemyController::defendRadius)
        .Field("chaseRadius", &EnemyController::chaseRadius)
        .Field("attackRange", &EnemyController::attackRange)
        .Field("walkSpeed", &EnemyController::walkSpeed)
        .Field("runSpeed", &EnemyController::runSpeed)
        .Field("turnSpeed", &EnemyController::turnSpeed)
        .Field("actRestTme", &EnemyController::actRestTme);
    reg.Method<&EnemyController::TakeDamage>("TakeDamage");
}

}  // namespace game
