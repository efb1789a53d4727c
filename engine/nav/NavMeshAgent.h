#pragma once
// An agent that walks the navigation mesh (see NavMesh.h for the motion model).
//
// Placed on the mesh when enabled (at the nearest point to its object); SetDestination plans
// at once when the planner is free, else pathPending reads true until the path is ready (the
// agent keeps to its old path meanwhile). A destination handed again unchanged, or within 2 m
// of the last searched for, costs no new search: the path's end is moved along the mesh.
// `destination` reads back exactly as set; remainingDistance is the length of the
// rest of the path (0 once arrived, infinity with no path); velocity is the agent's current
// motion. With updatePosition off the agent simulates at nextPosition and leaves its Transform
// alone; a Transform moved by other code while updatePosition is on places the agent there.
// On a remote copy whose pose the network mirrors (GameObject::poseMirrored) the agent writes
// nothing and only follows the mirrored transform.
#include <memory>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class NavSystem;
namespace nav_detail {
struct AgentState;
class NavPathPlanner;
}  // namespace nav_detail

class NavMeshAgent : public Component {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;           // m/s
    float angularSpeed = 120.0f;  // deg/s
    float acceleration = 8.0f;    // m/s^2
    float stoppingDistance = 0;   // m
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0;  // transform height above the mesh surface
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;

    // Plans a path; false when the agent is not on a mesh (logged).
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    // Moves the agent to the mesh point nearest `position`, dropping its path.
    bool Warp(Vector3 position);
    void ResetPath();

    float remainingDistance() const;
    Vector3 velocity() const { return velocity_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    bool isOnNavMesh() const;
    Vector3 nextPosition() const { return position_; }
    // Where the planned path ends (the reachable point nearest the destination).
    Vector3 pathEndPosition() const { return pathEnd_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavSystem;
    friend class nav_detail::NavPathPlanner;
    Vector3 destination_{};
    Vector3 velocity_{};
    Vector3 position_{};  // on the mesh surface
    Vector3 pathEnd_{};
    Vector3 lastWritten_{};  // transform position last written by the agent
    float remaining_ = 0;    // path length along the corners, as of the last plan or move
    bool hasPath_ = false;
    bool hasDestination_ = false;
    std::unique_ptr<nav_detail::AgentState> state_;
};

}  // namespace engine
