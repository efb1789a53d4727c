/*
 * Tells the type registry which component types this folder offers and which of their fields can
 * be configured. Each quoted name is given separately from the member pointer beside it, so
 * renaming a C++ member leaves the registered name alone. State that changes only at run time,
 * such as a particle system's counters or a forced level of detail, is left unregistered.
 */
#include "engine/render/Render.h"

namespace engine {

void RegisterRender(TypeRegistry& registry) {
    registry.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("materials", &MeshRenderer::materials)
        .Field("sortingOrder", &MeshRenderer::sortingOrder);
    // The Renderer fields are listed again here because each concrete type registers its own full
    // set; a field added to Renderer has to be added to both lists.
    registry.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Field("materials", &SkinnedMeshRenderer::materials)
        .Field("sortingOrder", &SkinnedMeshRenderer::sortingOrder)
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    registry.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    registry.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    registry.Component<LineRenderer>("LineRenderer")
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
    registry.Component<LODGroup>("LODGroup")
        .Field("lodCount", &LODGroup::lodCount)
        .Field("size", &LODGroup::size);
    // The field's codec accepts null, an inline object or a data path.
    registry.Component<Terrain>("Terrain").Field("terrainData", &Terrain::terrainData);
    registry.Component<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows);
}

}  // namespace engine
