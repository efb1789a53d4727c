#pragma once
// Per-agent navigation state behind NavMeshAgent (navigation sources only: it holds Detour
// types). The corridor holds one entry more than the longest path a search hands back, which
// is what the corridor requires of a path it is given.
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cstdint>

#include "engine/core/base/Math.h"

namespace engine::nav_detail {

constexpr int kMaxPath = 256;    // polygons in one planned path
constexpr int kMaxCorners = 16;  // corners looked at ahead of an agent

inline void ToDt(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 FromDt(const float* v) {
    return {v[0], v[1], v[2]};
}

struct AgentState {
    dtPathCorridor corridor;
    dtPolyRef poly = 0;
    // What the current plan aims at: the destination's nearest mesh point and its polygon.
    Vector3 goal{};
    dtPolyRef goalRef = 0;
    Vector3 plannedFor{};  // the destination the last search was made for
    bool arrived = false;
    // The corridor stops short of the goal because the search ran out of room (nodes or path
    // length); it is extended from its end before the agent gets there.
    bool partial = false;
    bool pending = false;           // a search for this agent is queued or running
    bool replanWhenPlaced = false;  // its search was dropped with the mesh it ran on
    uint32_t planId = 0;            // bumped by every new plan; results of older ones are dropped
    Vector3 arrivedAt{};            // where the agent stood when it last arrived
    bool restingAtGoal = false;

    AgentState() { corridor.init(kMaxPath + 1); }

    // Length along the corridor's corners from `position`; past the corners looked at, and
    // past a partial corridor's end, the straight line to the goal.
    float RemainingLength(Vector3 position, dtNavMeshQuery* query, const dtQueryFilter* filter) {
        float corners[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        int nc = corridor.findCorners(corners, flags, polys, kMaxCorners, query, filter);
        float len = 0;
        Vector3 prev = position;
        for (int i = 0; i < nc; ++i) {
            len += Vector3::Distance(prev, FromDt(&corners[i * 3]));
            prev = FromDt(&corners[i * 3]);
        }
        if (nc == kMaxCorners) len += Vector3::Distance(prev, FromDt(corridor.getTarget()));
        if (partial) len += Vector3::Distance(FromDt(corridor.getTarget()), goal);
        return len;
    }
};

}  // namespace engine::nav_detail
