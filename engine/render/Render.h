#pragma once
// engine/render: cameras, the screen, and rendering as recorded no-ops.
//
// Nothing is drawn headless. What game code observes is kept as state tests can read:
//   Camera (Camera.h): projection fields and world/viewport/screen conversions, Camera::main().
//   Screen (Screen.h): 1280x720 headless, SetResolution recorded.
//   Renderer, MeshRenderer, SkinnedMeshRenderer, MeshFilter (Renderer.h) with Material
//   (Material.h); ParticleSystem (ParticleSystem.h); LineRenderer (LineRenderer.h); LODGroup
//   (LODGroup.h); Terrain and TerrainData splat maps (Terrain.h); Light (Light.h).
//
// RegisterRender registers these component types and their configurable fields:
//   Camera: fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize, depth, cullingMask
//   MeshRenderer, SkinnedMeshRenderer: materials (list of material names), sortingOrder (+ sharedMesh)
//   MeshFilter: mesh; ParticleSystem: duration, loop, playOnAwake
//   LineRenderer: positions, startWidth, endWidth, startColor, endColor, useWorldSpace, loop
//   LODGroup: lodCount, size; Terrain: terrainData
//   Light: type (0 spot, 1 directional, 2 point), color, intensity, range, spotAngle, shadows
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Terrain.h"

namespace engine {

void RegisterRender(TypeRegistry& registry);

}  // namespace engine
