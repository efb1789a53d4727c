/*
 * Turns agents' goals into polygon corridors, one search at a time. Request copies an agent's plan
 * into a job, Pump advances the front job through the single sliced query, and Apply writes the
 * corridor, end point and flags back to the agent. A job counts only while its id equals the
 * agent's planId, so changing planId abandons it without touching the queue. running_ must be
 * false once the front job is gone, or the next job would continue the previous search. Jobs hold
 * plain agent pointers, so Cancel must run before an agent is destroyed.
 */
#include "engine/nav/NavPathPlanner.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>

#include "engine/nav/AgentState.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine::nav_detail {

namespace {
// Nodes of the planning search: room for a few kilometres of open ground in one search; a
// longer or more winding path is searched again from the end of the first part.
constexpr int kSearchNodes = 8192;
}  // namespace

NavPathPlanner::NavPathPlanner() = default;

NavPathPlanner::~NavPathPlanner() {
    if (query_) dtFreeNavMeshQuery(query_);
}

// Pending flags are cleared first, since a dropped job never reaches Apply. If the query cannot be
// set up, query_ stays null and Request returns false without queueing.
void NavPathPlanner::Reset(const dtNavMesh* mesh) {
    for (Job& j : queue_)
        if (j.agent->state_) j.agent->state_->pending = false;
    queue_.clear();
    running_ = false;
    if (query_) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
    }
    if (!mesh) return;
    query_ = dtAllocNavMeshQuery();
    if (query_ && dtStatusFailed(query_->init(mesh, kSearchNodes))) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
    }
}

// A job queued with id 4 is stale once planId is 5, or once the agent has no state.
bool NavPathPlanner::Stale(const Job& job) const {
    return !job.agent->state_ || job.agent->state_->planId != job.id;
}

bool NavPathPlanner::Request(NavMeshAgent& agent, Kind kind, int immediateIterations) {
    AgentState& st = *agent.state_;
    if (!query_ || !st.poly) return false;
    Job j{};
    j.agent = &agent;
    j.id = st.planId;
    j.kind = kind;
    if (kind == Kind::Fresh) {
        j.startRef = st.poly;
        ToDt(agent.position_, j.start);
    } else {
        // Extend starts from the corridor's last polygon and its target, so the path found begins
        // with a polygon the corridor already has.
        j.startRef = st.corridor.getLastPoly();
        dtVcopy(j.start, st.corridor.getTarget());
    }
    j.endRef = st.goalRef;
    ToDt(st.goal, j.end);
    st.pending = true;
    queue_.push_back(j);
    // Abandoned jobs are cleared from the front so that this request may reach it and use its
    // immediate budget. An older plan of the same agent goes this way too.
    while (!queue_.empty() && Stale(queue_.front())) {
        queue_.pop_front();
        running_ = false;
    }
    if (immediateIterations > 0 && !queue_.empty() && queue_.front().agent == &agent)
        Pump(immediateIterations);
    return !st.pending;
}

void NavPathPlanner::Cancel(const NavMeshAgent& agent) {
    // Tested before the erase, while the front still tells whose search is in the query.
    if (!queue_.empty() && queue_.front().agent == &agent) running_ = false;
    std::erase_if(queue_, [&](const Job& j) { return j.agent == &agent; });
    if (agent.state_) agent.state_->pending = false;
}

// The budget is shared between jobs: with 100 iterations and a first search that ends after 30,
// the next gets 70. An unfinished search stays at the front and is resumed by the next call.
void NavPathPlanner::Pump(int iterations) {
    while (iterations > 0 && !queue_.empty()) {
        Job job = queue_.front();
        if (Stale(job)) {
            queue_.pop_front();
            running_ = false;
            continue;
        }
        dtStatus status;
        if (!running_) {
            if (!job.endRef) {
                // No mesh near the destination: end at the nearest reachable point.
                queue_.pop_front();
                Apply(job, DT_SUCCESS | DT_PARTIAL_RESULT, nullptr, 0);
                continue;
            }
            ++searches_;
            status = query_->initSlicedFindPath(job.startRef, job.endRef, job.start, job.end, &filter_);
            if (dtStatusFailed(status)) {
                queue_.pop_front();
                Apply(job, status, nullptr, 0);
                continue;
            }
            running_ = true;
        }
        int done = 0;
        status = query_->updateSlicedFindPath(iterations, &done);
        // An update that reports no iterations still costs one, so the loop is sure to end.
        iterations -= std::max(done, 1);
        iterations_ += static_cast<uint64_t>(std::max(done, 0));
        if (dtStatusInProgress(status)) break;
        dtPolyRef path[kMaxPath];
        int n = 0;
        dtStatus fin = query_->finalizeSlicedFindPath(path, &n, kMaxPath);
        running_ = false;
        queue_.pop_front();
        Apply(job, dtStatusFailed(status) ? status : fin, path, dtStatusFailed(fin) ? 0 : n);
    }
}

// Expects at least one polygon in `path`, which Apply guarantees. It may replace the path and its
// count, and it sets `end` in each case. The findPath below uses the same query as the sliced
// search, so that search must be over, as it is wherever Pump calls Apply.
void NavPathPlanner::NearestReachable(const Job& job, dtPolyRef* path, int* n, float* end) {
    // A path that cannot reach the goal ends near the reachable point nearest the destination:
    // look at the polygons around its end for the closest point, and plan to that one.
    float target[3], closest[3];
    ToDt(job.agent->destination_, target);
    if (dtStatusFailed(query_->closestPointOnPoly(path[*n - 1], target, closest, nullptr)))
        dtVcopy(closest, job.start);
    float half[3] = {4, 4, 4};
    dtPolyRef around[64];
    int na = 0;
    query_->queryPolygons(closest, half, &filter_, around, &na, 64);
    float bestD = dtVdistSqr(closest, target);
    dtPolyRef best = path[*n - 1];
    float bestPos[3];
    dtVcopy(bestPos, closest);
    for (int i = 0; i < na; ++i) {
        float c[3];
        if (dtStatusFailed(query_->closestPointOnPoly(around[i], target, c, nullptr))) continue;
        float d = dtVdistSqr(c, target);
        // Distances are squared. The small margin keeps near ties on the current end polygon and
        // spares a second search.
        if (d < bestD - 1e-6f) {
            bestD = d;
            best = around[i];
            dtVcopy(bestPos, c);
        }
    }
    if (best != path[*n - 1]) {
        dtPolyRef alt[kMaxPath];
        int nAlt = 0;
        dtStatus status =
            query_->findPath(job.startRef, best, job.start, bestPos, &filter_, alt, &nAlt, kMaxPath);
        // findPath can also succeed with a path that stops short, so the last polygon is checked
        // before the old path is replaced.
        if (dtStatusSucceed(status) && nAlt > 0 && alt[nAlt - 1] == best) {
            std::copy(alt, alt + nAlt, path);
            *n = nAlt;
            dtVcopy(closest, bestPos);
        }
    }
    dtVcopy(end, closest);
}

void NavPathPlanner::Apply(const Job& job, dtStatus status, const dtPolyRef* found, int count) {
    if (Stale(job)) return;
    NavMeshAgent& agent = *job.agent;
    AgentState& st = *agent.state_;
    dtPolyRef path[kMaxPath];
    int n = std::clamp(count, 0, kMaxPath);
    if (found) std::copy(found, found + n, path);
    // An empty result becomes a path of just the start polygon, so `path[n - 1]` is valid from
    // here on.
    if (n == 0) {
        path[0] = job.startRef;
        n = 1;
    }
    // An Extend that finds only its own start polygon does not count as limited below, since
    // asking again would repeat a search that gained nothing.
    bool reached = job.endRef && path[n - 1] == job.endRef;
    // Cut short by the search's limits (not by the goal being out of reach), and progressing.
    bool limited = !reached && dtStatusSucceed(status) &&
                   (status & (DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL)) &&
                   !(job.kind == Kind::Extend && n <= 1);
    float end[3];
    if (reached) {
        dtVcopy(end, job.end);
    } else if (limited) {
        if (dtStatusFailed(query_->closestPointOnPoly(path[n - 1], job.end, end, nullptr)))
            dtVcopy(end, job.start);
    } else {
        NearestReachable(job, path, &n, end);
    }

    if (job.kind == Kind::Fresh) {
        st.corridor.reset(job.startRef, job.start);
        st.corridor.setCorridor(end, path, n);
        // The agent may have moved while the job waited. The corridor is built from the start the
        // search used and then moved to the present position, which may change its first polygon.
        float now[3];
        ToDt(agent.position_, now);
        if (!dtVequal(now, job.start)) st.corridor.movePosition(now, query_, &filter_);
        st.poly = st.corridor.getFirstPoly();
    } else {
        if (st.corridor.getLastPoly() != job.startRef || st.corridor.getPathCount() >= kMaxPath) {
            // The corridor changed under the search, or has no room yet: the extension is
            // asked for again from the corridor as it then is.
            st.pending = false;
            return;
        }
        dtPolyRef joined[kMaxPath];
        int m = std::min(st.corridor.getPathCount(), kMaxPath);
        std::copy(st.corridor.getPath(), st.corridor.getPath() + m, joined);
        // path[0] repeats the corridor's last polygon, so copying starts at 1: a corridor of 3 and
        // a path of 4 join into 6.
        int from = 1;
        while (from < n && m < kMaxPath) joined[m++] = path[from++];
        if (from < n) {
            // More path than the corridor holds: the rest is searched again later.
            limited = true;
            if (dtStatusFailed(query_->closestPointOnPoly(joined[m - 1], job.end, end, nullptr)))
                dtVcopy(end, st.corridor.getTarget());
        }
        st.corridor.setCorridor(end, joined, m);
    }
    // Only a path cut by a limit is marked partial; one that ends at the nearest reachable point
    // is final.
    st.partial = limited;
    st.pending = false;
    st.arrived = false;
    st.restingAtGoal = false;
    agent.pathEnd_ = FromDt(end);
    agent.hasPath_ = true;
    agent.remaining_ = st.RemainingLength(agent.position_, query_, &filter_);
}

}  // namespace engine::nav_detail
