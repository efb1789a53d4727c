#include "engine/nav/NavMeshSurface.h"

#include "engine/core/runtime/Context.h"
#include "engine/nav/NavSystem.h"

namespace engine {

void NavMeshSurface::Awake() {
    GetContext().GetSystem<NavSystem>().HoldBakeForSceneLoad();
}

void NavMeshSurface::OnSceneLoaded(const Scene&) {
    GetContext().GetSystem<NavSystem>().BakeForScene();
}

void NavMeshSurface::Start() {
    // Only does work when no scene load came between Awake and now.
    GetContext().GetSystem<NavSystem>().BakeForScene();
}

}  // namespace engine
