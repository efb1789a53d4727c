/*
 * Applies the stored parachute selection to one model's mesh renderer, a single time. Awake caches
 * the renderer and Start reads the index and uses it, so Awake has to run first. A selection
 * stored after Start has run does not change this model.
 */
#include "game/flow/profile/ParachuteTypeManager.h"

#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

void ParachuteTypeManager::Awake() {
    pMesh = GetComponent<engine::MeshRenderer>();
}

void ParachuteTypeManager::Start() {
    int index = engine::PlayerPrefs::GetInt(PrefKeys::Parachute, 0);
    if (!pMesh) {
        engine::LogWarning("ParachuteTypeManager on \"" + gameObject().name() + "\": no mesh renderer");
        return;
    }
    // The sign is tested before the cast, which would turn -1 into a huge size_t. With three
    // materials, 0 to 2 pass and 3 is logged.
    if (index < 0 || static_cast<size_t>(index) >= parachuteMats.size()) {
        engine::LogWarning("ParachuteTypeManager on \"" + gameObject().name() +
                           "\": no material for parachute " + engine::FormatInt(index) + " (" +
                           engine::FormatInt(static_cast<long long>(parachuteMats.size())) +
                           " known); the model keeps its own");
        return;
    }
    pMesh->SetMaterial(parachuteMats[static_cast<size_t>(index)]);
}

void RegisterParachuteTypeManager(engine::TypeRegistry& reg) {
    // pMesh is the object's own mesh renderer, found at creation.
    reg.Component<ParachuteTypeManager>("ParachuteTypeManager")
        .Field("parachuteMats", &ParachuteTypeManager::parachuteMats);
}

}  // namespace game
