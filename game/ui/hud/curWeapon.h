#pragma once
// curWeapon: the highlight record of one weapon slot of the HUD (one component per slot).
//
// It has no behaviour: the character's network view highlights a slot by giving every record's
// Image its spriteBavk and then the chosen record's Image its spriteCur.
#include "engine/core/objects/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class curWeapon : public engine::Component {
  public:
    engine::Ref<engine::Image> Image;  // the slot's frame
    engine::Sprite spriteCur;          // frame of the selected slot
    engine::Sprite spriteBavk;         // frame of a slot that is not selected
};

// Registers curWeapon's configurable fields and the methods called on it by name.
void RegistercurWeapon(engine::TypeRegistry& registry);

}  // namespace game
