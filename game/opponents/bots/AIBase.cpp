/*
 * Decides whether this client may steer a bot, and steers it through the navigation agent.
 * SetDestination relies on IsMine for ownership and on the references that CacheParts fills in.
 */
#include "game/opponents/bots/AIBase.h"

#include "engine/core/objects/GameObject.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/bots/AIAnim.h"
#include "game/opponents/bots/CharacterTargetList.h"

namespace game {

// In a room, a bot without a network view counts as not owned, so it is not moved.
bool AIBase::IsMine() const {
    if (!RPCSender::InRoom()) return true;
    net::NetworkView* view = photonView.Get();
    if (!view) view = GetComponent<net::NetworkView>();
    return view && view->isMine();
}

void AIBase::SetDestination(engine::Vector3 TargetPos) {
    engine::NavMeshAgent* agent = nav.Get();
    if (!agent || !agent->enabled() || !IsMine()) return;
    // Cleared before the destination is compared, so a stopped agent resumes even when its target
    // is unchanged.
    agent->isStopped = false;
    // An agent that has lost its path asks again even for the same point. The counter rises just
    // for these real requests.
    if (!agent->hasPath() || !(agent->destination() == TargetPos)) {
        ++AIMotor::Stats().destinations;
        agent->SetDestination(TargetPos);
    }
    if (AIAnim* anim = aiAnim.Get()) anim->SetRun(true);
}

// Fills empty references only, so one assigned earlier is kept.
void AIBase::CacheParts() {
    engine::GameObject& go = gameObject();
    if (!photonView) photonView = go.GetComponent<net::NetworkView>();
    if (!aiAnim) aiAnim = go.GetComponent<AIAnim>();
    if (!cTargetsList) cTargetsList = go.GetComponent<CharacterTargetList>();
    if (!nav) nav = go.GetComponent<engine::NavMeshAgent>();
    if (!audioSource) audioSource = go.GetComponent<engine::AudioSource>();
}

}  // namespace game
