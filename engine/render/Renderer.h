#pragma once
// Renderers as recorded no-ops: whether they are enabled (the component's enable flag) and
// which materials they hold. MeshFilter and SkinnedMeshRenderer name their mesh.
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
  public:
    std::vector<Material> materials;
    int sortingOrder = 0;

    // The first material; null when the renderer has none.
    Material* material() { return materials.empty() ? nullptr : &materials.front(); }
    const Material* material() const { return materials.empty() ? nullptr : &materials.front(); }
    // Replaces the first material (adds it when there is none).
    void SetMaterial(Material m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
    // No instancing here: the shared material is the same record.
    Material* sharedMaterial() { return material(); }
    void SetSharedMaterial(Material m) { SetMaterial(std::move(m)); }
    // Enabled and on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
  public:
    std::string sharedMesh;
};

class MeshFilter : public Component {
  public:
    std::string mesh;  // mesh name; empty when none
};

}  // namespace engine
