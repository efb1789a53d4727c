/*
 * Merges meshes in two passes within Start. The first groups them by material name and disables
 * their renderers; the second creates one child object per group. Creating the children only after
 * the scan keeps them out of their own input.
 */
#include "game/flow/props/CombineMeshes.h"

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Renderer.h"

namespace game {

void CombineMeshes::Start() {
    struct Group {
        engine::Material material;
        std::string mesh;
    };
    std::vector<Group> groups;
    for (engine::MeshFilter* filter : gameObject().GetComponentsInChildren<engine::MeshFilter>(true)) {
        // A filter skipped here or for lack of a named material keeps its renderer as it was.
        if (filter->mesh.empty()) continue;
        auto* renderer = filter->GetComponent<engine::MeshRenderer>();
        const engine::Material* material = renderer ? renderer->material() : nullptr;
        if (!material || material->name.empty()) continue;
        Group* group = nullptr;
        // The pointer found here is used only within this iteration, because a later emplace_back
        // may move the groups.
        for (Group& g : groups)
            if (g.material.name == material->name) group = &g;
        if (!group)
            group = &groups.emplace_back(Group{*material, "Combined:"});
        else
            group->mesh += "+";
        // Meshes a and b on one material build "Combined:a", then "Combined:a+b".
        group->mesh += filter->mesh;
        renderer->SetEnabled(false);
    }
    auto& ctx = engine::Context::Current();
    for (Group& g : groups) {
        engine::GameObject& child = ctx.CreateGameObject("Combined mesh", &transform());
        // An identity local transform makes the child coincide with this object.
        child.transform().SetLocalPosition(engine::Vector3::zero());
        child.transform().SetLocalRotation(engine::Quaternion::identity());
        child.transform().SetLocalScale(engine::Vector3::one());
        child.AddComponent<engine::MeshFilter>().mesh = g.mesh;
        child.AddComponent<engine::MeshRenderer>().SetMaterial(g.material);
    }
}

void RegisterCombineMeshes(engine::TypeRegistry& reg) {
    reg.Component<CombineMeshes>("CombineMeshes");
}

}  // namespace game
