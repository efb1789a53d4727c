#include "game/flow/FlowProfileRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/AudioClipManager.h"
#include "game/flow/ParachuteTypeManager.h"
#include "game/flow/PlayerPrefsManager.h"

namespace game {

void RegisterFlowProfile(engine::TypeRegistry& registry) {
    // No configurable fields: every value lives in the preferences store.
    registry.Component<PlayerPrefsManager>("PlayerPrefsManager");
    // pMesh is the object's own mesh renderer, found at creation.
    registry.Component<ParachuteTypeManager>("ParachuteTypeManager")
        .Field("parachuteMats", &ParachuteTypeManager::parachuteMats);

    // volum and audioPlay are taken at creation, not configured.
    registry.Component<AudioClipManager>("AudioClipManager")
        .Field("buttonClick", &AudioClipManager::buttonClick)
        .Field("gunShoot", &AudioClipManager::gunShoot)
        .Field("gunReload", &AudioClipManager::gunReload)
        .Field("meleeAttack", &AudioClipManager::meleeAttack)
        .Field("playerJump", &AudioClipManager::playerJump)
        .Field("playerStep", &AudioClipManager::playerStep)
        .Field("death", &AudioClipManager::death);
    // Button listeners set in the scenes call it by name.
    registry.Method<&AudioClipManager::PlayClick>("PlayClick");
}

}  // namespace game
