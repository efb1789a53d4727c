#pragma once
// Marks a scene as one that uses navigation: with a NavMeshSurface on any of its objects the
// scene's navigation mesh is baked (or fetched from the cache) when the scene loads, after
// every object of the scene is built, instead of on first use inside a frame. Agents the scene
// holds wait for that bake to be placed. Added outside a scene load (by code, or with an
// instantiated template) it bakes at its Start. It has no fields: the context's NavSystem
// settings apply.
#include "engine/core/objects/Component.h"

namespace engine {

class NavMeshSurface : public Component {
  public:
    void Awake() override;
    void Start() override;
    void OnSceneLoaded(const Scene& scene) override;
};

}  // namespace engine
