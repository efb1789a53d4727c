#pragma once
// Navigation: a navigation mesh built with Recast from a scene's static geometry and queried
// with Detour (which no header of this module exposes), and the agents that walk it.
//
// Choices, and why:
// - Source geometry: enabled, active, solid colliders without a Rigidbody (boxes, terrain
//   height fields, static meshes) on the layers of NavSettings::layerMask. Spheres and
//   capsules are props, not ground, and are left out.
// - The mesh is built on first use in a context (an agent placed, a destination set, a
//   sample) and again after NavSystem::Rebuild(). It is immutable once built and shared: a
//   NavMeshCache keyed by the content version, the scene, the settings and a hash of the
//   source triangles hands the same mesh to every context that asks with the same key, so a
//   process bakes each key once. A context without a cache of its own gets a private one;
//   hosts that run several clients give them one shared cache (no process-wide state).
// - Agents (NavMeshAgent) move after Update (the AfterUpdate hook): they follow the path's
//   corners at `speed`, change speed by at most `acceleration` per second, brake to stop at
//   the end (or at stoppingDistance), turn at angularSpeed towards their motion, and keep to
//   the mesh surface. Paths are computed when set (pathPending is always false).
// - An unreachable destination (off the mesh, or in a part not connected to the agent's)
//   plans to the reachable point nearest to it, and the agent walks there; `destination`
//   still reads back exactly what was set.
#include <memory>
#include <string>

#include "engine/core/Math.h"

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
