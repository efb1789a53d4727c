#include "engine/nav/NavMeshAgent.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/AgentState.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
// A destination this near the one the current path was searched for reuses that path, its end
// moved along the mesh: a chaser handing its quarry's position every frame searches again only
// once the quarry has gone 2 m from where the last search aimed.
constexpr float kRetargetDistance = 2.0f;
}  // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (!state_) state_ = std::make_unique<nav_detail::AgentState>();
    state_->poly = 0;
    nav.AddAgent(*this);
    if (nav.PlaceAgent(*this, transform().position() - Vector3{0, baseOffset, 0})) {
        if (updatePosition) {
            transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
        }
    } else if (!nav.BakeHeld()) {
        // (Agents of a scene still being built are placed once its mesh is baked.)
        LogWarning("NavMeshAgent on " + gameObject().name() + ": no navigation mesh near the agent");
    }
    lastWritten_ = transform().position();
    velocity_ = {};
    hasPath_ = false;
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = GetContext().FindSystem<NavSystem>()) nav->RemoveAgent(*this);
    velocity_ = {};
    hasPath_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    return state_ && state_->poly != 0 && isActiveAndEnabled();
}

bool NavMeshAgent::pathPending() const {
    return state_ && state_->pending;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!target.IsFinite()) {
        LogWarning("NavMeshAgent.SetDestination: non-finite destination refused on " + gameObject().name());
        return false;
    }
    if (!isOnNavMesh()) {
        LogWarning("NavMeshAgent.SetDestination: " + gameObject().name() + " is not on a navigation mesh");
        return false;
    }
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (updatePosition && !(transform().position() == lastWritten_)) {
        // Moved by other code since the agent last wrote its transform: plan from there.
        if (!nav.PlaceAgent(*this, transform().position() - Vector3{0, baseOffset, 0})) return false;
        transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
        lastWritten_ = transform().position();
        hasPath_ = false;
    }
    nav_detail::AgentState& st = *state_;
    if (hasDestination_ && Vector3::Distance(target, st.plannedFor) <= kRetargetDistance) {
        // The same destination again (bots hand theirs every frame), or one barely moved.
        if (st.pending) {
            destination_ = target;  // the search under way ends close enough
            return true;
        }
        bool resting = st.restingAtGoal && Vector3::Distance(position_, st.arrivedAt) <= kRetargetDistance;
        if (hasPath_ || resting) {
            if (target == destination_) return true;
            destination_ = target;
            if (nav.RetargetAgent(*this)) return true;
        }
    }
    destination_ = target;
    hasDestination_ = true;
    return nav.PlanAgent(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!position.IsFinite() || !state_ || !isActiveAndEnabled()) return false;
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (!nav.PlaceAgent(*this, position)) return false;
    hasPath_ = false;
    velocity_ = {};
    if (updatePosition) transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
    lastWritten_ = transform().position();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    if (state_ && state_->poly) {
        ++state_->planId;
        state_->pending = false;
        state_->partial = false;
        state_->restingAtGoal = false;
        float p[3];
        nav_detail::ToDt(position_, p);
        state_->corridor.reset(state_->poly, p);
    }
}

float NavMeshAgent::remainingDistance() const {
    if (hasPath_ || (state_ && state_->arrived && hasDestination_)) return remaining_;
    return Mathf::Infinity;
}

}  // namespace engine
