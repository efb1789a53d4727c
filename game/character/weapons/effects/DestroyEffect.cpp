/*
 * Polls three keys each frame and destroys its own object when one of them is pressed.
 */
#include "game/character/weapons/effects/DestroyEffect.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/Input.h"

namespace game {

void DestroyEffect::Update() {
    using engine::KeyCode;
    // GetKeyDown is true only in the frame of the press, so a key already held when the object
    // appears does not remove it.
    if (engine::Input::GetKeyDown(KeyCode::Z) || engine::Input::GetKeyDown(KeyCode::X) ||
        engine::Input::GetKeyDown(KeyCode::C))
        engine::Destroy(gameObject());
}

void RegisterDestroyEffect(engine::TypeRegistry& reg) {
    reg.Component<DestroyEffect>("DestroyEffect");
}

}  // namespace game
