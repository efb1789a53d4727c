#pragma once
// Path planning for agents with Detour's sliced search (navigation sources only).
//
// Requests wait in one queue and are searched in turn by one sliced query, a bounded number
// of search iterations at a time: a request made while nothing waits runs at once up to the
// caller's budget (short paths are ready when SetDestination returns), the rest continue in
// the frame's navigation step. A search that runs out of nodes, or a path longer than the
// path buffer, ends the corridor short of the goal (AgentState::partial); the agent walks it
// and the corridor is extended from its end before the agent gets there (Kind::Extend), so no
// agent stops short of a reachable destination. A goal that cannot be reached ends the path
// at the reachable point nearest the destination.
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <deque>

#include "engine/core/base/Math.h"

class dtNavMesh;

namespace engine {

class NavMeshAgent;

namespace nav_detail {

class NavPathPlanner {
  public:
    enum class Kind { Fresh, Extend };

    NavPathPlanner();
    ~NavPathPlanner();
    NavPathPlanner(const NavPathPlanner&) = delete;
    NavPathPlanner& operator=(const NavPathPlanner&) = delete;

    // Binds to a mesh (null: none), dropping every request.
    void Reset(const dtNavMesh* mesh);
    // Queues a plan for `agent` towards its state's goal: Fresh from where the agent stands,
    // Extend from its corridor's end. Returns whether the plan was applied within
    // `immediateIterations`.
    bool Request(NavMeshAgent& agent, Kind kind, int immediateIterations);
    // Drops the agent's requests (it is leaving).
    void Cancel(const NavMeshAgent& agent);
    // Continues the queued searches for up to `iterations` search steps.
    void Pump(int iterations);
    size_t QueuedCount() const { return queue_.size(); }
    // Searches started and search steps run, over the planner's life (statistics).
    uint64_t SearchesStarted() const { return searches_; }
    uint64_t IterationsRun() const { return iterations_; }

  private:
    struct Job {
        NavMeshAgent* agent;
        uint32_t id;
        Kind kind;
        dtPolyRef startRef, endRef;
        float start[3], end[3];
    };
    bool Stale(const Job& job) const;
    void Apply(const Job& job, dtStatus status, const dtPolyRef* path, int n);
    void NearestReachable(const Job& job, dtPolyRef* path, int* n, float* end);

    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    std::deque<Job> queue_;
    bool running_ = false;  // the queue's front is in the sliced query
    uint64_t iterations_ = 0;
    uint64_t searches_ = 0;
};

}  // namespace nav_detail
}  // namespace engine
