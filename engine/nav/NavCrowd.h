#pragma once
// Crowd steering between agents (navigation sources only), with DetourCrowd's proximity grid
// and velocity-sampling obstacle avoidance, following the steps of Detour's own crowd: each
// agent's desired velocity is replaced by one that avoids its nearest neighbours, and after
// the move agents that still overlap are pushed apart (a few relaxation rounds). Members that
// do not steer (mirrored network copies) are obstacles others avoid and are never moved.
// The path following itself stays with the agents (NavSystem), so that their motion rules
// (braking, stopping distance, acceleration, turning) hold inside a crowd as well.
#include <vector>

#include "engine/core/base/Math.h"

class dtProximityGrid;
class dtObstacleAvoidanceQuery;

namespace engine::nav_detail {

struct CrowdMember {
    Vector3 position;  // where the agent stands
    Vector3 velocity;  // its velocity of the last frame
    Vector3 desired;   // what it wants; Avoid rewrites it
    Vector3 next;      // where it goes this frame; Separate adjusts it
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 0;
    bool steers = true;
};

class NavCrowd {
  public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Indexes the members by position (call once per frame, before Avoid and Separate).
    void Index(const std::vector<CrowdMember>& members);
    void Avoid(std::vector<CrowdMember>& members);
    void Separate(std::vector<CrowdMember>& members);

  private:
    // Up to `max` members near `i` (within `range` and overlapping in height), nearest first.
    int Neighbours(const std::vector<CrowdMember>& members, size_t i, float range, int* out, int max) const;

    dtProximityGrid* grid_ = nullptr;
    dtObstacleAvoidanceQuery* avoidance_ = nullptr;
    int gridPool_ = 0;
    float gridCell_ = 0;
    std::vector<Vector3> push_;
};

}  // namespace engine::nav_detail
