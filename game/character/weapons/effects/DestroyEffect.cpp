#include "game/character/weapons/effects/DestroyEffect.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

namespace game {

void DestroyEffect::Update() {
    using engine::KeyCode;
    if (engine::Input::GetKeyDown(KeyCode::Z) || engine::Input::GetKeyDown(KeyCode::X) ||
        engine::Input::GetKeyDown(KeyCode::C))
        engine::Destroy(gameObject());
}

void RegisterDestroyEffect(engine::TypeRegistry& reg) {
    reg.Component<DestroyEffect>("DestroyEffect");
}

}  // namespace game
