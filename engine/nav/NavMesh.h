#pragma once
// Navigation: a navigation mesh built with Recast from a scene's static geometry and queried
// with Detour, and the agents that walk it. Files by concern: the bake (NavMeshBuilder, the
// mesh it makes in NavMeshData, NavMeshCache sharing it, NavMeshFile storing it), queries and
// the agents' frame step (NavSystem), path planning (NavPathPlanner), crowd steering
// (NavCrowd), the components (NavMeshAgent, NavMeshSurface). Only the internal headers
// (AgentState.h, NavPathPlanner.h) include Detour; what other modules include does not.
//
// Choices, and why:
// - Source geometry: enabled, active, solid colliders without a Rigidbody (boxes, terrain
//   height fields, static meshes) on the layers of NavSettings::layerMask. Spheres and
//   capsules are props, not ground, and are left out.
// - When the mesh is baked: a scene that wants navigation says so with a NavMeshSurface
//   component on one of its objects; the mesh is then baked (or fetched from the cache) at the
//   scene's load, after all its objects are built, and agents the scene holds are placed once
//   it exists. Without one the mesh is built on first use (an agent placed, a destination set,
//   a sample) and again after NavSystem::Rebuild(); a bake that happens inside a frame that
//   way is logged as a warning naming its time. A mesh may also be baked ahead of time and
//   stored beside the content (NavSystem::SaveMesh, NavSystem::meshFolder, NavMeshFile.h);
//   a scene's load then reads it while it matches the scene's geometry. The time of the last
//   bake or lookup is kept in NavSystem::LastBake() and traced as a "nav_bake" event.
// - Sharing: a mesh is immutable once built. A NavMeshCache keyed by the content version, the
//   scene, the settings and a signature of the source colliders (see NavMeshBuilder.h)
//   hands the same mesh to every context that asks with the same key, so a process bakes each
//   key once and a lookup walks no triangles. A context without a cache of its own gets a
//   private one; hosts that run several clients give them one shared cache (no process-wide
//   state).
// - Agents (NavMeshAgent) move after Update (the AfterUpdate hook): they follow the path's
//   corners at `speed`, change speed by at most `acceleration` per second, brake to stop at
//   the end (or at stoppingDistance), turn at angularSpeed towards their motion, and keep to
//   the mesh surface. Among each other they steer as a crowd (NavCrowd.h): each avoids its
//   nearest neighbours and overlapping agents are pushed apart.
// - Paths are planned with sliced searches (NavPathPlanner.h): a path asked for while no other
//   search waits is usually ready when SetDestination returns; otherwise pathPending reads
//   true until the frame's navigation step finishes it. Long paths are planned in parts, the
//   next part searched before the agent reaches the end of the current one.
// - An unreachable destination (off the mesh, or in a part not connected to the agent's)
//   plans to the reachable point nearest to it, and the agent walks there; `destination`
//   still reads back exactly what was set.
#include <memory>
#include <string>

#include "engine/core/base/Math.h"

namespace engine {

class TypeRegistry;

// Recast build parameters (metres and degrees).
struct NavSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8;  // cells (square side)
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;  // in cells
    float detailSampleMaxError = 1;  // in cell heights
    int tileSize = 64;               // cells per tile side
    int layerMask = ~(1 << 2);       // every layer but "Ignore Raycast"
    // Threads building tiles (0: one per core, at most 8). Not part of the key: the mesh is
    // the same for any count.
    int bakeThreads = 0;
    std::string Key() const;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

struct NavMesh {
    // The nearest point of the mesh within maxDistance of sourcePosition (current context).
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance);
    // The walkable path length between two points (following the path's corners); infinity
    // when either point is off the mesh.
    static float PathLength(Vector3 from, Vector3 to);
};

// Registers the navigation component types and their configurable fields.
void RegisterNav(TypeRegistry& registry);

}  // namespace engine
